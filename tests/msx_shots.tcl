# The raw screenshots that msx_screen.tcl and msx_cartridge.tcl take of the screen set up: one
# for each border colour given, as SHOT-COLOUR.png, after which the emulator exits (or
# shots_done runs).
#
# openMSX draws a frame only where it has the time to: even with maxframeskip 0 it leaves one
# out whenever the host falls behind real time, and unthrottled it draws about ten a second. A
# screenshot shows the last frame drawn, so on a loaded machine it can show one from before the
# set-up, however many frames have passed since. A change of maxframeskip makes it draw the next
# frame that begins, so each shot waits, in emulated time, until that frame, begun after the
# border was set, is drawn. That frame has still been left out at times, just after the
# cartridge script turns the throttle on, so a shot is taken again until its top left pixel, the
# first its frame draws, shows the border just set.

# Long enough for the frame under way to end and the next one to be drawn whole, at 50 Hz too.
set frames_drawn_after 0.05

# Makes openMSX draw the next frame that begins.
proc draw_next_frame {} {
  set ::maxframeskip 1
  set ::maxframeskip 0
}

# The colour the screenshot gives palette entry `colour`: level v of 0 to 7 as v * 255 / 7,
# rounded down, with gamma 1.
proc shown_colour {colour} {
  binary scan [debug read_block {VDP palette} [expr {2 * $colour}] 2] cu2 bytes
  lassign $bytes red_blue green
  set rgb {}
  foreach level [list [expr {($red_blue >> 4) & 7}] [expr {$green & 7}] [expr {$red_blue & 7}]] {
    lappend rgb [expr {$level * 255 / 7}]
  }
  return $rgb
}

# The red, green and blue of the top left pixel of the PNG file `name`. Whatever filter its first
# row has, the first pixel's bytes are stored as they are, so no more of the picture is decoded.
proc top_left_pixel {name} {
  set file [open $name rb]
  set png [read $file]
  close $file
  set data ""
  set at 8
  while {$at + 8 <= [string length $png]} {
    binary scan $png "@${at}Iua4" length type
    if {$type eq "IDAT"} {
      append data [string range $png [expr {$at + 8}] [expr {$at + 7 + $length}]]
    }
    incr at [expr {12 + $length}]
  }
  binary scan [zlib decompress $data] "@1cu3" pixel
  return $pixel
}

# Frames shot before giving up: ten emulated seconds of them.
set shots_at_most 200

# What follows the last shot, and the start of the shots' names, which a script that shoots
# several screens changes for each.
set shots_done {exit 0}
if {[info exists env(ZANDREL_SHOT)]} {
  set shot_base $env(ZANDREL_SHOT)
}

proc take_shots {borders} {
  if {[llength $borders] == 0} {
    eval $::shots_done
    return
  }
  set border [lindex $borders 0]
  vdpreg 7 $border
  shoot_next_frame $border [lrange $borders 1 end] 1
}

proc shoot_next_frame {border rest shots} {
  global frames_drawn_after
  draw_next_frame
  after time $frames_drawn_after [list shoot $border $rest $shots]
}

# The frame shot must begin with the border just set: its top left pixel shows it.
proc shoot {border rest shots} {
  global shot_base shots_at_most
  set name "$shot_base-$border.png"
  screenshot -raw $name
  set shown [top_left_pixel $name]
  if {$shown eq [shown_colour $border]} {
    take_shots $rest
  } elseif {$shots < $shots_at_most} {
    puts stderr "msx_shots.tcl: shot $shots of border $border shows $shown at its top left; shooting again"
    shoot_next_frame $border $rest [expr {$shots + 1}]
  } else {
    fail "$shots shots of border $border show $shown at their top left, not [shown_colour $border]: frames drawn before the border was set"
  }
}
