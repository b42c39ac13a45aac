# The checks of the example tile sets, run by CTest as `cmake -DCHECK=... -P examples_test.cmake`:
#
#   CHECK=draw      DRAW draws them, the Tiled map and the sprite sheets again in WORK, and each
#                   file is the one in EXAMPLES
#   CHECK=convert   ZANDREL converts each SC4 file in EXAMPLES to the TVK file beside it
#   CHECK=failures  DRAW refuses to run without a directory, and reports a file it cannot write
#   CHECK=map       MAP writes the Tiled tileset of the bricks as committed (its picture read back
#                   by IMPORT as the bricks), and reads the screen
#                   level.png and the Tiled map level.tmx as the same name table, and the level
#                   world.tmx, bigger than a screen, as its whole name table, its metatiles and
#                   a window of it
#   CHECK=sprites   SPRITES makes the hero's sheet into sprites on the bricks' palette, and prints
#                   the line that doc/sprites.md (in DOC) shows
#
# The programs run through EMULATOR where one is given, as wine runs the Windows build.

# Runs a program, and sets `status` and `errors` in the caller.
function(run)
  execute_process(COMMAND ${EMULATOR} ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
  set(status "${result}" PARENT_SCOPE)
  set(errors "${err}" PARENT_SCOPE)
endfunction()

function(expect_same_file made committed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${made} ${committed} RESULT_VARIABLE differ)
  if(differ)
    message(SEND_ERROR "${made} differs from ${committed}")
  endif()
endfunction()

function(expect_failure expected_errors)
  run(${ARGN})
  string(FIND "${errors}" "${expected_errors}" at)
  if(NOT status EQUAL 1 OR at EQUAL -1)
    message(SEND_ERROR "${ARGN}: expected status 1 and \"${expected_errors}\", got ${status} and \"${errors}\"")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB committed RELATIVE ${EXAMPLES} ${EXAMPLES}/*.sc4 ${EXAMPLES}/*.tvk ${EXAMPLES}/*.tmx)
# The sprite sheets are drawn too; the other pictures are the programs' own.
list(APPEND committed hero.png bullets.png world-tiles.png)
if(NOT committed)
  message(FATAL_ERROR "${EXAMPLES} holds no tile sets")
endif()

if(CHECK STREQUAL "draw")
  run(${DRAW} ${WORK})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DRAW} ended with ${status}: ${errors}")
  endif()
  file(GLOB drawn RELATIVE ${WORK} ${WORK}/*)
  list(SORT drawn)
  list(SORT committed)
  if(NOT drawn STREQUAL committed)
    message(FATAL_ERROR "drew ${drawn}, but ${EXAMPLES} holds ${committed}")
  endif()
  foreach(name IN LISTS drawn)
    expect_same_file(${WORK}/${name} ${EXAMPLES}/${name})
  endforeach()
elseif(CHECK STREQUAL "convert")
  list(FILTER committed INCLUDE REGEX "\\.sc4$")
  foreach(sc4 IN LISTS committed)
    string(REGEX REPLACE "\\.sc4$" ".tvk" tvk ${sc4})
    run(${ZANDREL} ${EXAMPLES}/${sc4} ${WORK}/${tvk})
    if(NOT status EQUAL 0)
      message(SEND_ERROR "converting ${sc4} ended with ${status}")
    endif()
    expect_same_file(${WORK}/${tvk} ${EXAMPLES}/${tvk})
  endforeach()
elseif(CHECK STREQUAL "failures")
  expect_failure("usage: draw_examples DIRECTORY" ${DRAW})
  expect_failure("cannot write ${WORK}/missing/font.sc4" ${DRAW} ${WORK}/missing)
  # A file that opens but takes no bytes, as on a full disk; wine would not see the device.
  if(EXISTS /dev/full AND NOT EMULATOR)
    file(MAKE_DIRECTORY ${WORK}/full)
    file(CREATE_LINK /dev/full ${WORK}/full/font.sc4 SYMBOLIC)
    expect_failure("cannot write ${WORK}/full/font.sc4" ${DRAW} ${WORK}/full)
  endif()
elseif(CHECK STREQUAL "map")
  function(expect_success)
    run(${ARGN})
    if(NOT status EQUAL 0)
      message(SEND_ERROR "${ARGN} ended with ${status}: ${errors}")
    endif()
  endfunction()
  expect_success(${MAP} --scale 1 --tileset ${WORK}/bricks-tiles.tsx ${EXAMPLES}/bricks.sc4)
  expect_same_file(${WORK}/bricks-tiles.tsx ${EXAMPLES}/bricks-tiles.tsx)
  # The committed picture by its pixels, which the import reads back as the tile set: its bytes
  # are the codec's, which compresses its own way on Windows.
  expect_success(${IMPORT} --base ${EXAMPLES}/bricks.sc4 ${EXAMPLES}/bricks-tiles.png ${WORK}/tiles.sc4)
  expect_same_file(${WORK}/tiles.sc4 ${EXAMPLES}/bricks.sc4)
  expect_success(${MAP} --base ${EXAMPLES}/bricks.sc4 ${EXAMPLES}/level.tmx ${WORK}/tmx.nam)
  expect_success(${MAP} --base ${EXAMPLES}/bricks.sc4 ${EXAMPLES}/level.png ${WORK}/png.nam)
  expect_same_file(${WORK}/png.nam ${WORK}/tmx.nam)
  file(SIZE ${WORK}/tmx.nam size)
  if(NOT size EQUAL 768)
    message(SEND_ERROR "level.tmx gives ${size} names, not the 32 x 24 of a screen")
  endif()
  # The level of 48 x 32 tiles of 16 x 16: 96 x 64 cells, 48 x 32 metatiles of 2 x 2 cells of
  # its 8 tiles, and one screen of it.
  expect_success(${MAP} --tiles ${WORK}/world.sc4 ${EXAMPLES}/world.tmx ${WORK}/world.nam)
  expect_success(${MAP} --tiles ${WORK}/world.sc4 --metatiles 2x2 --metatile-table ${WORK}/world.mtt
                 ${EXAMPLES}/world.tmx ${WORK}/metatiles.nam)
  expect_success(${MAP} --window 32,40 --format bload ${EXAMPLES}/world.tmx ${WORK}/VIEW.SC4)
  foreach(made world.nam:6144 metatiles.nam:1536 world.mtt:32 VIEW.SC4:16391)
    string(REPLACE ":" ";" made ${made})
    list(GET made 0 name)
    list(GET made 1 want)
    file(SIZE ${WORK}/${name} size)
    if(NOT size EQUAL want)
      message(SEND_ERROR "world.tmx gives ${name} of ${size} bytes, not ${want}")
    endif()
  endforeach()
elseif(CHECK STREQUAL "sprites")
  run(${SPRITES} --palette ${EXAMPLES}/bricks.sc4 ${EXAMPLES}/hero.png ${WORK}/hero.asm)
  # Without the carriage return a Windows program ends its line with.
  string(REPLACE "\r" "" told "${errors}")
  string(STRIP "${told}" told)
  file(READ ${DOC}/sprites.md page)
  string(FIND "${page}" "\n    ${told}\n" at)
  if(NOT status EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "hero.png: ended with ${status} and printed \"${told}\", which ${DOC}/sprites.md does not show")
  endif()
else()
  message(FATAL_ERROR "no check named \"${CHECK}\"")
endif()
