; The start of the cartridges zandrel-export and zandrel-map write (--format rom): a 16 KiB ROM
; in page 1 whose INIT sets screen 4 with the display off and the border to colour 0, loads the
; screen from a list of tables through the runtime, shows it and waits with interrupts on. The
; list follows the code (cartridge_list), its tables after it; each entry is a kind (0 ends the
; list; 1 raw, 2 ZX0, 3 ZX0 classic, 4 the palette), the table's address, the video address and
; the raw length. Colour 0 shows the border, and C-BIOS leaves it at an entry of its own choice:
; at 0, empty cells show the tile set's colour 0 as a picture of it does.
; src/cartridge/cartridge_code.cpp holds these bytes as z80/cartridge_code.sh makes them, and the
; tests check that they stay so.
        org 4000h
        db 41h,42h                      ; "AB"
        dw cartridge_start
        dw 0,0,0,0,0,0
cartridge_start:
        xor a                           ; sprites of 8 x 8
        call zandrel_screen4_off
        ld de,8700h                     ; the border, and what colour 0 shows through, to
        call zandrel_register           ; palette entry 0, the screen's own backdrop
        ld hl,cartridge_list
cartridge_next:
        ld a,(hl)
        or a
        jr z,cartridge_shown
        inc hl
        ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        push de                         ; the table
        ld e,(hl)
        inc hl
        ld d,(hl)                       ; DE: the video address
        inc hl
        ld c,(hl)
        inc hl
        ld b,(hl)                       ; BC: the raw length
        inc hl
        ex (sp),hl                      ; HL: the table; the next entry on the stack
        call cartridge_load
        pop hl
        jr cartridge_next
cartridge_load:
        dec a
        jp z,zandrel_vram_write
        dec a
        jp z,zandrel_zx0_vram
        dec a
        jp z,zandrel_zx0_classic_vram
        jp zandrel_palette
cartridge_shown:
        xor a
        call zandrel_display_on
        ei
cartridge_wait:
        halt
        jr cartridge_wait
        include "zandrel.asm"
cartridge_list:
