; The start of the cartridges zandrel-export and zandrel-map write (--format rom): a 16 KiB ROM
; in page 1 whose INIT sets screen 4 with the display off and the border to colour 0, loads the
; screen from a list of tables through the runtime, shows it and waits with interrupts on. The
; list (z80/load_tables.asm, which loads it) follows the code (cartridge_list), its tables after
; it. Colour 0 shows the border, and C-BIOS leaves it at an entry of its own choice:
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
        call load_tables
        xor a
        call zandrel_display_on
        ei
cartridge_wait:
        halt
        jr cartridge_wait
        include "load_tables.asm"
        include "zandrel.asm"
cartridge_list:
