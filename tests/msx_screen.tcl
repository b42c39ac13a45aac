# Shows a screen-4 image, as zandrel-export writes it for BLOAD"FILE",S, on the emulated MSX2
# and takes raw screenshots of it, as MSX-BASIC would show it after
#   SCREEN 4:BLOAD"FILE",S:COLOR=RESTORE
# with no BASIC ROM: the image goes into video memory byte for byte, the registers are set as
# SCREEN 4 sets them and the palette is loaded from 0x1B80. Run as
#   openmsx -machine C-BIOS_MSX2 -script msx_screen.tcl
# with ZANDREL_BLOAD naming the image and ZANDREL_SHOT the start of the screenshots' names:
# one shot is taken for each border colour of ZANDREL_BORDERS, as SHOT-COLOUR.png, and the
# emulator exits.

proc fail {message} {
  puts stderr "msx_screen.tcl: $message"
  exit 1
  # The emulator ends only once the script has returned, and a later exit 0 would undo this one:
  # the caller goes no further.
  return -code error $message
}

proc show_image {} {
  global env
  set file [open $env(ZANDREL_BLOAD) rb]
  set image [read $file]
  close $file
  if {[string length $image] != 16391} {
    fail "$env(ZANDREL_BLOAD) holds [string length $image] bytes, not a screen-4 image of 16391"
  }
  # The CPU waits with interrupts off, so the system leaves video memory and the registers alone.
  debug write memory 0xC000 0xF3 ;# di
  debug write memory 0xC001 0x76 ;# halt
  reg pc 0xC000
  debug write_block VRAM 0 [string range $image 7 end]
  # SCREEN 4: GRAPHIC 3, names at 0x1800, colours at 0x2000, patterns at 0x0000, sprite
  # attributes at 0x1E00, sprite patterns at 0x3800, 192 lines, sprites enabled.
  foreach {register value} {0 0x04 1 0x60 2 0x06 3 0xFF 4 0x03 5 0x3F 6 0x07 8 0x08 9 0x00 10 0x00 11 0x00} {
    vdpreg $register $value
  }
  # Sprites of 16 x 16 where ZANDREL_SPRITES_16 asks for them: register 1's bit 1.
  if {[info exists env(ZANDREL_SPRITES_16)]} {
    vdpreg 1 0x62
  }
  # COLOR=RESTORE: the 16 entries of two bytes, 0RRR0BBB and 00000GGG, from 0x1B80.
  debug write_block {VDP palette} 0 [string range $image [expr {7 + 0x1B80}] [expr {7 + 0x1B80 + 31}]]
}

source [file join [file dirname [info script]] msx_shots.tcl]

set save_settings_on_exit false
set scanline 0
set blur 0
set gamma 1.0
set glow 0
set noise 0.0
set deinterlace on
set maxframeskip 0
# The start at full speed; the screen is drawn only at the emulator's own pace.
set throttle off
# Long enough for the system to start and settle.
after time 1 {
  show_image
  set ::throttle on
  take_shots $env(ZANDREL_BORDERS)
}
