; The loader of the list of tables that z80/cartridge.asm and z80/level_cartridge.asm start
; with, included by both before the runtime. load_tables: the list at HL into video memory
; through the runtime, each entry a kind (0 ends the list; 1 raw, 2 ZX0, 3 ZX0 classic, 4 the
; palette), the table's address, the video address and the raw length, as
; src/cartridge/cartridge.cpp writes it. Changes what the unpackers change: AF, BC, DE, HL, IX,
; IY, AF'.
load_tables:
        ld a,(hl)
        or a
        ret z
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
        call load_table
        pop hl
        jr load_tables
load_table:
        dec a
        jp z,zandrel_vram_write
        dec a
        jp z,zandrel_zx0_vram
        dec a
        jp z,zandrel_zx0_classic_vram
        jp zandrel_palette
