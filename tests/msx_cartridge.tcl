# Runs a test cartridge on the emulated MSX2 and records what each of its steps leaves behind.
# Run as
#   openmsx -machine C-BIOS_MSX2 -cart TEST.ROM -script msx_cartridge.tcl
# with ZANDREL_DUMPS naming the start of the files written. The cartridge marks each step by
# writing to memory: C000h just before it, C001h just after, C002h when all are done. At each
# C001h the script writes DUMPS-N.vram (16 KiB of video memory), DUMPS-N.pal (the 16 colours
# as 32 bytes, 0RRR0BBB 00000GGG each), DUMPS-N.reg (VDP registers 0-23) and appends a line
# "N CYCLES IFF" to DUMPS.txt: the emulated Z80 cycles from the write to C000h to the one to
# C001h, and the interrupt flip-flops then. The shot of the screen may be asked for instead:
# with ZANDREL_SHOT set, C002h takes raw screenshots as msx_screen.tcl does, one for each border
# colour of ZANDREL_BORDERS; or, where ZANDREL_SHOT_HALTED is set, for a cartridge that marks
# nothing, the first frame at which the CPU waits at a halt of the cartridge does; and where
# ZANDREL_SHOT_PAGES is N as well, for a cartridge that shows pages one after another, waiting
# at halts on each, the first N pages, each at its first halt, as SHOT-PAGE-COLOUR.png (PAGE
# from 1), all within the 2 seconds the page is shown, each page 2 seconds after the one
# before. With
# ZANDREL_DUMP_HALTED set instead, that frame is dumped as step 0 and the emulator exits. Any
# access to video memory sooner than the VDP takes it fails the run.

proc fail {message} {
  puts stderr "msx_cartridge.tcl: $message"
  exit 1
  # The emulator ends only once the script has returned, and a later exit 0 would undo this one:
  # the caller goes no further.
  return -code error $message
}

set step 0
set started 0

proc write_file {name bytes} {
  set file [open $name wb]
  puts -nonewline $file $bytes
  close $file
}

proc step_start {} {
  global started iff_before
  set started [machine_info time]
  set iff_before [reg iff]
}

proc step_end {} {
  global env step started iff_before
  set cycles [expr {round(([machine_info time] - $started) * 3579545)}]
  set base "$env(ZANDREL_DUMPS)-$step"
  write_file "$base.vram" [debug read_block VRAM 0 0x4000]
  write_file "$base.pal" [debug read_block {VDP palette} 0 32]
  set registers ""
  for {set i 0} {$i < 24} {incr i} {
    append registers [binary format c [vdpreg $i]]
  }
  write_file "$base.reg" $registers
  set log [open "$env(ZANDREL_DUMPS).txt" a]
  puts $log "$step $cycles $iff_before [reg iff]"
  close $log
  incr step
}

source [file join [file dirname [info script]] msx_shots.tcl]

proc all_done {} {
  global env
  if {[info exists env(ZANDREL_SHOT)]} {
    # The screen is drawn only at the emulator's own pace.
    set ::throttle on
    take_shots $env(ZANDREL_BORDERS)
  } else {
    exit 0
  }
}

set save_settings_on_exit false
set scanline 0
set blur 0
set gamma 1.0
set glow 0
set noise 0.0
set deinterlace on
set maxframeskip 0
set throttle off
# A read or write of video memory sooner than the VDP takes it, which openMSX's access timing
# (too_fast_vram_access real, its default) would lose, fails the run.
proc too_fast_vram_access {} {
  fail "a too fast access to video memory at PC [format %04Xh [reg pc]]"
}
set VDP.too_fast_vram_access_callback too_fast_vram_access
# C-BIOS clears that memory as it starts: only the cartridge's own writes count.
set from_cartridge {[expr {[reg pc] >= 0x4000 && [reg pc] < 0x8000}]}
debug set_watchpoint write_mem 0xC000 $from_cartridge step_start
debug set_watchpoint write_mem 0xC001 $from_cartridge step_end
debug set_watchpoint write_mem 0xC002 $from_cartridge all_done
# The CPU halted in the cartridge, with PC at the halt or just past it.
proc wait_for_halt {} {
  set pc [reg pc]
  if {$pc >= 0x4000 && $pc < 0x8000 && ([peek $pc] == 0x76 || [peek [expr {$pc - 1}]] == 0x76)} {
    if {[info exists ::env(ZANDREL_DUMP_HALTED)]} {
      step_start
      step_end
      exit 0
    }
    all_done
  } else {
    after frame wait_for_halt
  }
}
# A new page: z80/sprites_cartridge.asm counts a page's halts down in B from 120, one each
# frame, so B found higher at a halt than at the one before starts a page, which stays for B
# more frames.
set frames_a_second 60.0
set halts_left -1
set shot_page 0
proc wait_for_page {} {
  global env shot_page halts_left frames_a_second
  set pc [reg pc]
  if {$pc >= 0x4000 && $pc < 0x8000 && ([peek $pc] == 0x76 || [peek [expr {$pc - 1}]] == 0x76)} {
    set before $halts_left
    set halts_left [reg b]
    if {$halts_left > $before} {
      # Each page follows the one before after 2 seconds, to a frame or two.
      set now [machine_info time]
      if {$shot_page > 0 && abs($now - $::page_started - 2.0) > 0.05} {
        fail "page [expr {$shot_page + 1}] came [expr {$now - $::page_started}] seconds after the one before"
      }
      set ::page_started $now
      incr shot_page
      set ::page_ends [expr {[machine_info time] + ($halts_left - 1) / $frames_a_second}]
      set ::shot_base "$env(ZANDREL_SHOT)-$shot_page"
      set ::shots_done page_shot
      set ::throttle on
      take_shots $env(ZANDREL_BORDERS)
      return
    }
  }
  after frame wait_for_page
}
proc page_shot {} {
  global env shot_page
  if {[machine_info time] >= $::page_ends} {
    fail "page $shot_page was no longer shown when its shots were taken"
  }
  if {$shot_page >= $env(ZANDREL_SHOT_PAGES)} {
    exit 0
  }
  set ::throttle off
  after frame wait_for_page
}
if {[info exists env(ZANDREL_SHOT_PAGES)]} {
  after frame wait_for_page
} elseif {[info exists env(ZANDREL_SHOT_HALTED)] || [info exists env(ZANDREL_DUMP_HALTED)]} {
  after frame wait_for_halt
}
# A cartridge that never ends its steps fails rather than hangs.
after time 120 {fail "the cartridge did not finish its steps"}
