; zandrel's runtime for the MSX2: tables into video memory, raw or packed in ZX0, the screen-4
; set-up and the palette. Plain Z80 for pasmo, z80asm, sjasmplus and the like: include it
; anywhere in the program (it holds no org and keeps no variables).
;
; Every routine:
; - talks to the VDP through the ports the BIOS names at 0006h (read) and 0007h (write), as the
;   MSX standard asks;
; - may be called with interrupts on or off and leaves them as it found them: each video address
;   is set with interrupts off, and they come back on only where they were on;
; - writes video memory at most once every 29 cycles (outi and jp nz), which the VDP takes in
;   screen 4 while the screen is shown, so the display may stay on;
; - takes video addresses 0000h-3FFFh (the high bits of register 14 stay as they are: 0 after
;   SCREEN 4 and after zandrel_screen4);
; - uses no RAM but its stack (at most 64 bytes of it, zandrel_zx0_vram's buffer included).

zandrel_read_port: equ 0006h ; the BIOS's VDP data port for reading
zandrel_write_port: equ 0007h ; the BIOS's VDP data port for writing; the next one sets addresses
zandrel_zx0_buffer: equ 25 ; the bytes of the stack that hold a copy's bytes on their way back
zandrel_zx0_last: equ zandrel_zx0_buffer ; after the buffer: the last offset (2 bytes),
zandrel_zx0_interrupts: equ zandrel_zx0_buffer+2 ; 1 where the interrupts were on, else 0,
zandrel_zx0_control: equ zandrel_zx0_buffer+3 ; the control port
zandrel_zx0_read: equ zandrel_zx0_buffer+4 ; and the data port for reading
zandrel_zx0_frame: equ zandrel_zx0_buffer+5

; zandrel_vram_write: copies BC bytes (1-16384) from HL to video memory at DE.
; Changes AF, BC, DE, HL.
zandrel_vram_write:
        push bc
        call zandrel_set_write
        pop de
        jp zandrel_out_de

; zandrel_zx0_vram: unpacks the ZX0 stream (current version) at HL to video memory at DE.
; zandrel_zx0_classic_vram: the same for a stream of the classic version.
; The stream may be in ROM or RAM. A copy reads its bytes back from video memory into a buffer
; on the stack, at most zandrel_zx0_buffer at a time; a copy from a near offset reads one
; period and writes it again and again.
; Changes AF, BC, DE, HL, IX, IY.
zandrel_zx0_vram:
        ld ix,zandrel_zx0_high
        jr zandrel_zx0_start
zandrel_zx0_classic_vram:
        ld ix,zandrel_zx0_classic_high
zandrel_zx0_start:
        ld iy,0-zandrel_zx0_frame       ; IY: the buffer, then the unpacker's own values
        add iy,sp
        ld sp,iy
        ld (iy+zandrel_zx0_last),1
        ld (iy+zandrel_zx0_last+1),0
        ld a,(zandrel_write_port)
        inc a
        ld (iy+zandrel_zx0_control),a
        ld a,(zandrel_read_port)
        ld (iy+zandrel_zx0_read),a
        ld a,i                          ; the interrupts as found, read as zandrel_control does
        jp pe,zandrel_zx0_found
        ld a,i
zandrel_zx0_found:
        ld a,0
        jp po,zandrel_zx0_found_off
        inc a
zandrel_zx0_found_off:
        ld (iy+zandrel_zx0_interrupts),a
        call zandrel_set_write          ; the first address: the VDP moves it on as bytes go
                                        ; out, so literals after a copy need none
        ld a,80h                        ; A: the control bits, with a 1 past the last
zandrel_zx0_literals:
        call zandrel_zx0_elias
        push af
        push bc
        ld a,(zandrel_write_port)
        ld c,a
        ex (sp),hl                      ; HL: the count; the stream on the stack
        ex de,hl
        add hl,de
        ex (sp),hl                      ; HL: the stream; past the literals on the stack
        call zandrel_out_de
        pop de
        pop af
        add a,a
        jr nz,zandrel_zx0_after_literals
        ld a,(hl)
        inc hl
        rla
zandrel_zx0_after_literals:
        jr c,zandrel_zx0_new_offset
        call zandrel_zx0_elias          ; a copy from the last offset
        call zandrel_zx0_match
        add a,a
        jr nz,zandrel_zx0_after_repeat
        ld a,(hl)
        inc hl
        rla
zandrel_zx0_after_repeat:
        jp nc,zandrel_zx0_literals
zandrel_zx0_new_offset:
        jp (ix)                         ; the offset's high part into BC, then zandrel_zx0_offset

; The high part of a new offset: Elias gamma with its data bits inverted, or as they are.
zandrel_zx0_high:
        ld bc,1
zandrel_zx0_high_more:
        add a,a
        jr nz,zandrel_zx0_high_stop
        ld a,(hl)
        inc hl
        rla
zandrel_zx0_high_stop:
        jr c,zandrel_zx0_offset
        add a,a
        jr nz,zandrel_zx0_high_bit
        ld a,(hl)
        inc hl
        rla
zandrel_zx0_high_bit:
        ccf
        rl c
        rl b
        jr zandrel_zx0_high_more
zandrel_zx0_classic_high:
        call zandrel_zx0_elias
zandrel_zx0_offset:
        dec b
        jr z,zandrel_zx0_end            ; 256: the end mark
        push af
        dec c                           ; C: high part - 1
        ld a,(hl)                       ; the low byte, whose bit 0 starts the length
        inc hl
        push hl
        ld h,c
        srl h                           ; H: (offset - 1) >> 8
        ccf
        rra                             ; carry: the length's first bit
        cpl                             ; A: (offset - 1) & 255; cpl keeps the carry
        ld l,a
        inc hl
        ld (iy+zandrel_zx0_last),l
        ld (iy+zandrel_zx0_last+1),h
        pop hl
        jr c,zandrel_zx0_length_two
        pop af
        ld bc,1
        call zandrel_zx0_elias_bit
        inc bc
        jr zandrel_zx0_new_copy
zandrel_zx0_length_two:
        pop af
        ld bc,2
zandrel_zx0_new_copy:
        call zandrel_zx0_match
        add a,a
        jr nz,zandrel_zx0_after_new
        ld a,(hl)
        inc hl
        rla
zandrel_zx0_after_new:
        jp nc,zandrel_zx0_literals
        jp (ix)
zandrel_zx0_end:
        ld iy,zandrel_zx0_frame
        add iy,sp
        ld sp,iy
        ret

; An Elias gamma number into BC, from the control bits in A and the stream at HL;
; zandrel_zx0_elias_bit starts after a first "more" bit, with BC set to 1.
zandrel_zx0_elias:
        ld bc,1
zandrel_zx0_elias_more:
        add a,a
        jr nz,zandrel_zx0_elias_stop
        ld a,(hl)
        inc hl
        rla
zandrel_zx0_elias_stop:
        ret c
zandrel_zx0_elias_bit:
        add a,a
        jr nz,zandrel_zx0_elias_data
        ld a,(hl)
        inc hl
        rla
zandrel_zx0_elias_data:
        rl c
        rl b
        jr zandrel_zx0_elias_more

; BC bytes copied from the last offset back in video memory to DE; DE moves past them, A and
; HL are kept. Each video address is set here rather than by a call, which a copy of a few
; bytes would spend most of its time on.
zandrel_zx0_match:
        push hl
        push af
        ld l,(iy+zandrel_zx0_last)
        ld h,(iy+zandrel_zx0_last+1)
        ld a,h
        or a
        jp nz,zandrel_zx0_far
        ld a,zandrel_zx0_buffer
        cp l
        jp c,zandrel_zx0_far
; A near offset d: min(d, BC) bytes read once, repeated in the buffer to P, a multiple of d
; (doubled, then grown by d, while BC is longer and P fits), then written BC bytes, P at a time.
        push bc
        inc b
        dec b
        jr nz,zandrel_zx0_near_period
        ld a,c
        cp l
        jr nc,zandrel_zx0_near_period
        ld l,c
zandrel_zx0_near_period:
        push de
        ex de,hl                        ; E: the bytes to read
        ld c,(iy+zandrel_zx0_last)
        ld b,(iy+zandrel_zx0_last+1)
        or a
        sbc hl,bc
        ex de,hl
        ld c,(iy+zandrel_zx0_control)
        ld a,d
        and 3Fh
        bit 0,(iy+zandrel_zx0_interrupts)
        jr z,zandrel_zx0_near_read_set
        di
        out (c),e
        out (c),a
        ei
        jr zandrel_zx0_near_read_address
zandrel_zx0_near_read_set:
        out (c),e
        out (c),a
zandrel_zx0_near_read_address:
        ld c,(iy+zandrel_zx0_read)
        ld a,l
        ld b,l
        push iy
        pop hl
zandrel_zx0_near_in:
        ini
        jp nz,zandrel_zx0_near_in
        pop de                          ; the destination
        pop bc                          ; the length
        push de
        ld e,a                          ; E: the bytes read
        ld d,a                          ; D: P
zandrel_zx0_near_grow:
        inc b
        dec b
        jr nz,zandrel_zx0_near_room
        ld a,d
        cp c
        jr nc,zandrel_zx0_near_grown
zandrel_zx0_near_room:
        ld a,d
        add a,a
        cp zandrel_zx0_buffer+1
        jr nc,zandrel_zx0_near_grown
        ld d,a
        jr zandrel_zx0_near_grow
zandrel_zx0_near_grown:
        inc b                           ; then P + d while that fits and BC is longer
        dec b
        jr nz,zandrel_zx0_near_add
        ld a,d
        cp c
        jr nc,zandrel_zx0_near_filled
zandrel_zx0_near_add:
        ld a,d
        add a,e
        cp zandrel_zx0_buffer+1
        jr nc,zandrel_zx0_near_filled
        ld d,a
        jr zandrel_zx0_near_grown
zandrel_zx0_near_filled:
        ld a,d
        sub e
        jr z,zandrel_zx0_near_write
        push de
        push bc
        ld c,a
        ld b,0
        ld d,h
        ld e,l
        push iy
        pop hl
        ldir                            ; overlapping: the period again and again
        pop bc
        pop de
zandrel_zx0_near_write:
        ld a,d
        pop de
        push bc
        ld h,d
        ld l,e
        add hl,bc
        ex (sp),hl                      ; past the copy on the stack; HL: the length
        ex de,hl                        ; DE: the bytes left to write; HL: the destination
        ld b,a
        ld c,(iy+zandrel_zx0_control)
        ld a,h
        and 3Fh
        or 40h
        bit 0,(iy+zandrel_zx0_interrupts)
        jr z,zandrel_zx0_near_write_set
        di
        out (c),l
        out (c),a
        ei
        jr zandrel_zx0_near_write_address
zandrel_zx0_near_write_set:
        out (c),l
        out (c),a
zandrel_zx0_near_write_address:
        dec c
        ld a,b                          ; A: P
zandrel_zx0_near_pass:
        ld b,a
        inc d
        dec d
        jr nz,zandrel_zx0_near_full
        cp e
        jr c,zandrel_zx0_near_full
        ld b,e
zandrel_zx0_near_full:
        ld h,a
        ld a,e
        sub b
        ld e,a
        jr nc,zandrel_zx0_near_borrowed
        dec d
zandrel_zx0_near_borrowed:
        ld a,h
        push iy
        pop hl
zandrel_zx0_near_out:
        outi
        jp nz,zandrel_zx0_near_out
        ld h,a
        ld a,d
        or e
        ld a,h
        jr nz,zandrel_zx0_near_pass
        pop de
        pop af
        pop hl
        ret
; A far offset: up to a buffer's bytes at a time, read back and written on.
zandrel_zx0_far:
        ld a,zandrel_zx0_buffer
        inc b
        dec b
        jr nz,zandrel_zx0_far_chunk
        cp c
        jr c,zandrel_zx0_far_chunk
        ld a,c
zandrel_zx0_far_chunk:
        ld h,a                          ; H: this chunk's bytes
        ld a,c
        sub h
        ld c,a
        jr nc,zandrel_zx0_far_borrowed
        dec b
zandrel_zx0_far_borrowed:
        push bc                         ; the bytes left after this chunk
        ld b,h
        ld a,e
        sub (iy+zandrel_zx0_last)
        ld l,a
        ld a,d
        sbc a,(iy+zandrel_zx0_last+1)   ; HL: where the chunk is read
        ld c,(iy+zandrel_zx0_control)
        and 3Fh
        bit 0,(iy+zandrel_zx0_interrupts)
        jr z,zandrel_zx0_far_read_set
        di
        out (c),l
        out (c),a
        ei
        jr zandrel_zx0_far_read_address
zandrel_zx0_far_read_set:
        out (c),l
        out (c),a
zandrel_zx0_far_read_address:
        ld c,(iy+zandrel_zx0_read)
        push iy
        pop hl
        ld a,b
zandrel_zx0_far_in:
        ini
        jp nz,zandrel_zx0_far_in
        ld b,a
        ld c,(iy+zandrel_zx0_control)
        ld a,d
        and 3Fh
        or 40h
        bit 0,(iy+zandrel_zx0_interrupts)
        jr z,zandrel_zx0_far_write_set
        di
        out (c),e
        out (c),a
        ei
        jr zandrel_zx0_far_write_address
zandrel_zx0_far_write_set:
        out (c),e
        out (c),a
zandrel_zx0_far_write_address:
        dec c
        ld a,e
        add a,b
        ld e,a
        jr nc,zandrel_zx0_far_moved
        inc d
zandrel_zx0_far_moved:
        push iy
        pop hl
zandrel_zx0_far_out:
        outi
        jp nz,zandrel_zx0_far_out
        pop bc
        ld a,b
        or c
        jp nz,zandrel_zx0_far
        pop af
        pop hl
        ret

; zandrel_palette: sets the 16 colours from the 32 bytes at HL (0RRR0BBB, 00000GGG each, as a
; .pal file holds them). Changes AF, BC, HL.
zandrel_palette:
        push de
        ld de,9000h                     ; register 16, the palette's index, to 0
        call zandrel_register
        pop de
        inc c
        inc c
        ld b,32
zandrel_palette_out:
        outi
        jp nz,zandrel_palette_out
        ret

; zandrel_screen4: screen 4 as MSX-BASIC's SCREEN 4 leaves it: graphic 3, names at 1800h,
; colours at 2000h, patterns at 0000h, sprite attributes at 1E00h with the first Y 216 (no sprite
; shown), sprite patterns at 3800h, 192 lines; the display is off while it works and on when it
; returns, with the VDP's frame interrupt on. The border colour (register 7) stays as it is.
; Changes AF, BC, DE, HL.
zandrel_screen4:
        call zandrel_screen4_off
zandrel_display_on:
        ld de,8160h
        jp zandrel_register
zandrel_screen4_off:
        ld hl,zandrel_screen4_registers
        ld b,12
zandrel_screen4_next:
        ld e,(hl)
        inc hl
        ld d,(hl)
        inc hl
        call zandrel_register
        djnz zandrel_screen4_next
        ld de,1E00h
        call zandrel_set_write
        ld a,216
        out (c),a
        ret
zandrel_screen4_registers:
        db 20h,81h,04h,80h,06h,82h,0FFh,83h,03h,84h,3Fh,85h
        db 07h,86h,08h,88h,00h,89h,00h,8Ah,00h,8Bh,00h,8Eh

; zandrel_show_tiles: the tile set on the screen: screen 4, the patterns at HL and the colours
; at DE into each third, names 0-255 in each third, the palette at BC, which also goes where
; SCREEN 4 keeps it in video memory (1B80h); the three tables are raw where A is 0, ZX0 streams
; (current version) otherwise. Changes AF, BC, DE, HL, IX, IY.
zandrel_show_tiles:
        push bc
        push af
        push de
        push hl
        call zandrel_screen4_off
        pop hl
        pop de
        pop af
        push af
        push de
        ld de,0000h
        call zandrel_thirds
        pop hl
        pop af
        push af
        ld de,2000h
        call zandrel_thirds
        ld de,1800h
        call zandrel_set_write
        ld e,3
        xor a
zandrel_show_names:
        out (c),a
        inc a
        jp nz,zandrel_show_names
        dec e
        jp nz,zandrel_show_names
        pop af
        pop hl
        ld de,1B80h
        or a
        jr z,zandrel_show_raw_palette
        call zandrel_zx0_vram
        jr zandrel_show_palette
zandrel_show_raw_palette:
        ld bc,32
        call zandrel_vram_write
zandrel_show_palette:
        ld hl,0-32                      ; read back onto the stack for the palette's port
        add hl,sp
        ld sp,hl
        ld de,1B80h
        call zandrel_set_read
        ld b,32
zandrel_show_palette_in:
        ini
        jp nz,zandrel_show_palette_in
        ld hl,0
        add hl,sp
        call zandrel_palette
        ld hl,32
        add hl,sp
        ld sp,hl
        jp zandrel_display_on

; The 2048-byte table at HL (raw where A is 0, else ZX0) at DE, DE + 0800h and DE + 1000h.
zandrel_thirds:
        push af
        push hl
        push de
        or a
        jr z,zandrel_thirds_raw
        call zandrel_zx0_vram
        jr zandrel_thirds_next
zandrel_thirds_raw:
        ld bc,2048
        call zandrel_vram_write
zandrel_thirds_next:
        pop de
        ld a,d
        add a,08h
        ld d,a
        pop hl
        pop af
        push af
        ld a,d
        and 18h
        cp 18h
        jr z,zandrel_thirds_done
        pop af
        jr zandrel_thirds
zandrel_thirds_done:
        pop af
        ret

; The count DE (1-65535) of bytes from HL to the data port C, one every 29 cycles.
; Changes AF, B, D, HL.
zandrel_out_de:
        ld b,e
        ld a,e
        or a
        jr z,zandrel_out_de_loop
        inc d
zandrel_out_de_loop:
        outi
        jp nz,zandrel_out_de_loop
        dec d
        jp nz,zandrel_out_de_loop
        ret

; The video address DE for writing, or for reading: C comes back as the data port to use.
; Changes AF, C.
zandrel_set_write:
        ld a,(zandrel_write_port)
        ld c,a
        inc c
        ld a,d
        and 3Fh
        or 40h
        call zandrel_control
        dec c
        ret
zandrel_set_read:
        ld a,(zandrel_write_port)
        ld c,a
        inc c
        ld a,d
        and 3Fh
        call zandrel_control
        ld a,(zandrel_read_port)
        ld c,a
        ret

; Register D & 7Fh of the VDP to E; C comes back as the data port for writing. Changes AF, C.
zandrel_register:
        ld a,(zandrel_write_port)
        ld c,a
        inc c
        ld a,d
        call zandrel_control
        dec c
        ret

; E, then A, to the control port C, with interrupts off between them. ld a,i gives the
; interrupt state in P/V, but reads it as off when an interrupt is taken during it, so an "off"
; is read again. Changes AF.
zandrel_control:
        push af
        ld a,i
        jp pe,zandrel_control_on
        ld a,i
        jp pe,zandrel_control_on
        pop af
        out (c),e
        out (c),a
        ret
zandrel_control_on:
        pop af
        di
        out (c),e
        out (c),a
        ei
        ret

; A window of a level: routines for a game whose level is bigger than a screen. They build on
; zandrel_vram_write alone, one row of the window a call.

; zandrel_show_window: the 32 x 24 names from cell (B, C) of a level's name table at HL, DE
; cells across (32 to 65535), row by row as zandrel-map writes a level, into the name table at
; 1800h; the window lies within the level. Changes AF, BC, DE, HL.
zandrel_show_window:
        push de                         ; the width, for each row
        push hl
        ld l,b                          ; HL: B + C x DE, the window's first cell
        ld h,0
        ld a,c
        ld b,8
zandrel_show_window_times:
        rra
        jr nc,zandrel_show_window_double
        add hl,de
zandrel_show_window_double:
        ex de,hl
        add hl,hl
        ex de,hl
        djnz zandrel_show_window_times
        pop de
        add hl,de
        pop de
        ld bc,1800h                     ; BC: the row's video address
zandrel_show_window_row:
        push hl
        push de
        push bc
        ld d,b
        ld e,c
        ld bc,32
        call zandrel_vram_write
        pop bc
        pop de
        pop hl
        add hl,de                       ; the level's next row
        ld a,c
        add a,32
        ld c,a
        jr nc,zandrel_show_window_same
        inc b
zandrel_show_window_same:
        ld a,b
        cp 1Bh                          ; past the 768 names
        jr nz,zandrel_show_window_row
        ret

; zandrel_show_metatile_window: the same from a level of 2 x 2 metatiles, as zandrel-map
; --metatiles 2x2 writes them: their numbers at HL, A metatiles across (16 to 255), and at DE
; their table, 4 tile numbers a metatile (top left, top right, bottom left, bottom right); B
; and C the window's first cell, in cells (either may be odd). Each row's 17 metatiles are
; looked up into a buffer on the stack (44 bytes of it) and the row written from there; the
; 17th may be one past the level's row, read but not shown. Changes AF, BC, DE, HL, IY.
zandrel_show_metatile_window:
        ld iy,0-44                      ; IY: the width, the column, the row, the numbers,
        add iy,sp                       ; the table, the row of the screen, a count, then
        ld sp,iy                        ; the buffer
        ld (iy+0),a
        ld (iy+1),b
        ld (iy+2),c
        ld (iy+3),l
        ld (iy+4),h
        ld (iy+5),e
        ld (iy+6),d
        ld (iy+7),0
zandrel_show_metatile_window_row:
        ld a,(iy+2)                     ; HL: the numbers of the row's metatiles, from the column's
        srl a
        ld e,(iy+0)
        ld d,0
        ld hl,0
        ld b,8
zandrel_show_metatile_window_times:
        add hl,hl
        rla
        jr nc,zandrel_show_metatile_window_next
        add hl,de
zandrel_show_metatile_window_next:
        djnz zandrel_show_metatile_window_times
        ld a,(iy+1)
        srl a
        ld e,a
        add hl,de
        ld e,(iy+3)
        ld d,(iy+4)
        add hl,de
        ld a,(iy+2)                     ; BC: the table, from the row's half of a metatile
        and 1
        add a,a
        add a,(iy+5)
        ld c,a
        ld a,(iy+6)
        adc a,0
        ld b,a
        push iy                         ; DE: the buffer
        pop de
        ld a,e
        add a,9
        ld e,a
        adc a,d
        sub e
        ld d,a
        ld (iy+8),17
zandrel_show_metatile_window_metatile:
        push hl
        ld l,(hl)
        ld h,0
        add hl,hl
        add hl,hl
        add hl,bc
        ld a,(hl)
        ld (de),a
        inc hl
        inc de
        ld a,(hl)
        ld (de),a
        inc de
        pop hl
        inc hl
        dec (iy+8)
        jr nz,zandrel_show_metatile_window_metatile
        ld l,(iy+7)                     ; DE: the row of the name table
        ld h,0
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        ld de,1800h
        add hl,de
        ex de,hl
        ld a,(iy+1)                     ; HL: the buffer, from the column's half of a metatile
        and 1
        add a,9
        ld c,a
        ld b,0
        push iy
        pop hl
        add hl,bc
        ld bc,32
        call zandrel_vram_write
        inc (iy+2)
        inc (iy+7)
        ld a,(iy+7)
        cp 24
        jp nz,zandrel_show_metatile_window_row
        ld hl,44
        add hl,sp
        ld sp,hl
        ret
