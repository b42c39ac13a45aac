# Plays a level's cartridge on the emulated MSX2: waits until the cartridge runs with the display
# on, then takes the steps of ZANDREL_STEPS in turn, a Tcl list of
#   {key ROW MASK SECONDS}   holds the keys MASK of row ROW of the keyboard matrix, then lets go
#   {stick KEYS SECONDS}     holds the directions KEYS (up, down, left, right) of the joystick in
#                            port 1, then lets go
#   {wait SECONDS}           lets the emulated time pass
#   {dump}                   writes DUMPS-N.vram, the 16 KiB of video memory, N from 0
# and exits, having written DUMPS-too-fast.txt: the times the cartridge wrote or read video
# memory faster than the VDP takes, which openMSX counts through its callback. Run as
#   openmsx -machine C-BIOS_MSX2 -cart LEVEL.ROM -script msx_level.tcl
# with ZANDREL_DUMPS naming the start of the files written. Where ZANDREL_XDOTOOL names xdotool,
# the joystick in port 1 is openMSX's keyjoystick1, whose directions are the host's keys W, S, A
# and D, which xdotool presses in the emulator's window, the throttle on meanwhile so that the
# emulated time of the hold is the host's.

set save_settings_on_exit false
set throttle off
set dumps 0
set steps $env(ZANDREL_STEPS)
set too_fast 0

proc count_too_fast {} {
  incr ::too_fast
}
set VDP.too_fast_vram_access_callback count_too_fast

array set stick_keys {up w down s left a right d}
if {[info exists env(ZANDREL_XDOTOOL)]} {
  plug joyporta keyjoystick1
  set keyjoystick1.up W
  set keyjoystick1.down S
  set keyjoystick1.left A
  set keyjoystick1.right D
}

proc xdotool {args} {
  exec $::env(ZANDREL_XDOTOOL) {*}$args
}

proc write_file {name bytes} {
  set file [open $name wb]
  puts -nonewline $file $bytes
  close $file
}

proc take_steps {} {
  global steps dumps env
  while {[llength $steps] > 0} {
    set step [lindex $steps 0]
    set steps [lrange $steps 1 end]
    switch [lindex $step 0] {
      key {
        lassign $step - row mask seconds
        keymatrixdown $row $mask
        after time $seconds [list let_go $row $mask]
        return
      }
      stick {
        lassign $step - directions seconds
        set keys {}
        foreach direction $directions {
          lappend keys $::stick_keys($direction)
        }
        xdotool windowfocus --sync [lindex [xdotool search --class openmsx] 0]
        set ::throttle on
        xdotool keydown {*}$keys
        after time $seconds [list let_go_of_stick $keys]
        return
      }
      wait {
        after time [lindex $step 1] take_steps
        return
      }
      dump {
        write_file "$env(ZANDREL_DUMPS)-$dumps.vram" [debug read_block VRAM 0 0x4000]
        incr dumps
      }
    }
  }
  write_file "$env(ZANDREL_DUMPS)-too-fast.txt" $::too_fast
  exit 0
}

proc let_go_of_stick {keys} {
  xdotool keyup {*}$keys
  after time 0.1 {
    set ::throttle off
    take_steps
  }
}

proc let_go {row mask} {
  keymatrixup $row $mask
  # A few frames for the cartridge to see the keys let go and move no further.
  after time 0.1 take_steps
}

# The cartridge runs its own code in page 1 once C-BIOS has started it, and turns the display on
# once the level is shown.
proc wait_for_cartridge {} {
  if {[reg pc] >= 0x4000 && [reg pc] < 0x8000 && ([vdpreg 1] & 0x40) != 0} {
    after time 0.1 take_steps
  } else {
    after time 0.1 wait_for_cartridge
  }
}

after time 0.1 wait_for_cartridge
