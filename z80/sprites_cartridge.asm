; The start of the cartridges zandrel-sprites writes (--format rom): a 16 KiB ROM in page 1
; whose INIT sets screen 4 with the display off, clears video memory, sets the sheet's palette
; and sprite patterns and the border to colour 0, then shows the frames page after page, each
; for two seconds (120 frame interrupts at 60 Hz), from the first again after the last, every
; frame of a page put by zandrel_put_frame from slot 0 on and Y 216 after the page's last. The
; block sprites_data follows the code, filled by src/cartridge/sprite_cartridge.cpp:
;   sprites_data+0   the sprites' bits of register 1 (0 for 8 x 8, 2 for 16 x 16)
;   sprites_data+1   the patterns' address and length
;   sprites_data+5   the palette's address (32 bytes)
;   sprites_data+7   the set's record for zandrel_put_frame (frames, colours, pattern numbers)
;   sprites_data+13  the pages: each a count of frames (1-255) and that many frame, X, Y
;                    (the top left pixel), then a count of 0
; tests/msx_cartridge.tcl tells a new page by the count of halts in B, which goes up only there.
; src/cartridge/sprite_cartridge_code.cpp holds these bytes as z80/cartridge_code.sh makes them,
; and the tests check that they stay so.
        org 4000h
        db 41h,42h                      ; "AB"
        dw sprites_start
        dw 0,0,0,0,0,0
sprites_start:
        ld a,(sprites_data)
        call zandrel_screen4_off
        ld de,8700h                     ; the border, and what colour 0 shows through, to
        call zandrel_register           ; palette entry 0
        ld de,0                         ; every table 0: the tiles show colour 0 throughout
        call zandrel_set_write
        xor a
        ld b,a
        ld d,64
sprites_clear:
        out (c),a
        djnz sprites_clear
        dec d
        jr nz,sprites_clear
        ld hl,(sprites_data+5)
        call zandrel_palette
        ld hl,(sprites_data+1)
        ld bc,(sprites_data+3)
        xor a
        call zandrel_sprite_patterns
        ld a,(sprites_data)
        call zandrel_display_on
        ei
        ld iy,sprites_data+7
sprites_first:
        ld hl,sprites_data+13
sprites_page:
        ld a,(hl)
        or a
        jr z,sprites_first
        inc hl
        ld b,a                          ; the page's frames
        ld c,0                          ; the first slot
sprites_frame:
        push bc
        ld a,b                          ; B: 1 for the page's last frame, which ends the slots
        dec a
        ld b,1
        jr z,sprites_last
        ld b,0
sprites_last:
        ld a,(hl)
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        push hl
        call zandrel_put_frame
        pop hl
        pop bc
        ld c,a                          ; the next frame's first slot
        djnz sprites_frame
        ld b,120
sprites_wait:
        halt
        djnz sprites_wait
        jr sprites_page
        include "zandrel.asm"
sprites_data:
