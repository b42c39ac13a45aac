; The cartridge zandrel-map writes (--format rom) for a level bigger than a screen: a 16 KiB ROM
; in page 1 whose INIT sets screen 4 with the display off and the border to colour 0, loads the
; tiles and the palette from a list of tables through the runtime, as z80/cartridge.asm does
; (a level of metatiles spreads their table into the pages at level_pages, once), then shows
; the window of 32 x 24 cells at cell (0, 0) of the level and moves it one cell for each press
; of a cursor key or of the joystick in port 1, read through the BIOS's GTSTCK; a
; direction held longer than a quarter of a second repeats every frame; the window stops at the
; level's edges. After the code comes the level's record (level_record: its names' address and
; width in cells, the last column and row a window may start at, and 0; or for a level of 2 x 2
; metatiles, their numbers' address and width in metatiles, the last column and row in cells,
; and their table's address), then the list (z80/load_tables.asm's), its tables, and the
; level's names (or its metatiles' numbers and table), row by row.
; src/cartridge/level_cartridge_code.cpp holds these bytes as z80/cartridge_code.sh level makes
; them, and the tests check that they stay so.
        org 4000h
        db 41h,42h                      ; "AB"
        dw level_start
        dw 0,0,0,0,0,0
level_gtstck: equ 00D5h                 ; the BIOS's direction of stick A (0: the cursor keys, 1: port 1)
level_x: equ 0E000h                     ; the window's column, in RAM of page 3
level_y: equ 0E001h                     ; and row
level_held: equ 0E002h                  ; the direction held, 0 for none
level_frames: equ 0E003h                ; the frames it has been held
level_repeat: equ 15                    ; a quarter of a second at 60 Hz
level_pages: equ 0D000h                 ; 1 KiB: a level of metatiles' table, a page a corner
level_start:
        xor a                           ; sprites of 8 x 8
        call zandrel_screen4_off
        ld de,8700h                     ; the border, and what colour 0 shows through, to
        call zandrel_register           ; palette entry 0, the screen's own backdrop
        ld hl,level_record+8
        call load_tables
        ld hl,(level_record+6)          ; a level of metatiles: their table spread into the
        ld a,h                          ; pages, all 256 entries, as the record holds no count
        or l                            ; (past the table's end the entries are never named)
        ld de,level_pages
        ld bc,256
        call nz,zandrel_metatile_pages
        xor a
        ld (level_x),a
        ld (level_y),a
        ld (level_held),a
        ld (level_frames),a
        call level_show
        xor a
        call zandrel_display_on
        ei
level_frame:
        halt
        xor a
        call level_gtstck
        or a
        jr nz,level_direction
        inc a                           ; no cursor key: the joystick in port 1
        call level_gtstck
level_direction:
        ld hl,level_held
        cp (hl)
        jr z,level_same
        ld (hl),a                       ; a new direction, or none: moves at once
        xor a
        ld (level_frames),a
        jr level_move
level_same:
        or a
        jr z,level_frame
        ld hl,level_frames
        ld a,(hl)
        cp level_repeat
        jr nc,level_move
        inc (hl)
        jr level_frame
level_move:
        ld a,(level_held)
        or a
        jr z,level_frame
        ld e,a
        ld d,0
        ld hl,level_steps-2
        add hl,de
        add hl,de
        ld b,(hl)                       ; B: the step across, C: down (0, 1 or 0FFh)
        inc hl
        ld c,(hl)
        ld a,(level_x)                  ; past the edge, 0FFh from 0 too, the window stays
        add a,b
        ld hl,level_record+4
        cp (hl)
        jr z,level_x_moved
        jr nc,level_x_kept
level_x_moved:
        ld (level_x),a
level_x_kept:
        ld a,(level_y)
        add a,c
        inc hl
        cp (hl)
        jr z,level_y_moved
        jr nc,level_y_kept
level_y_moved:
        ld (level_y),a
level_y_kept:
        call level_show
        jr level_frame
level_show:
        ld hl,(level_record+6)          ; the metatiles' table, 0 for a level of names
        ld a,h
        or l
        ld hl,(level_record)
        ld a,(level_x)
        ld b,a
        ld a,(level_y)
        ld c,a
        jr nz,level_show_metatiles
        ld de,(level_record+2)
        jp zandrel_show_window
level_show_metatiles:
        ld a,(level_record+2)
        ld d,level_pages/256
        jp zandrel_show_metatile_window
; The step of each direction GTSTCK gives, from 1 (up) round to 8 (up and left).
level_steps:
        db 0,0FFh,1,0FFh,1,0,1,1,0,1,0FFh,1,0FFh,0,0FFh,0FFh
        include "load_tables.asm"
        include "zandrel.asm"
level_record:
