; zandrel's runtime for the MSX2: tables into video memory, raw or packed in ZX0, the screen-4
; set-up and the palette. Plain Z80 for pasmo, z80asm, sjasmplus and the like: include it
; anywhere in the program (it holds no org and keeps no variables). doc/screen4.md maps the
; video memory it fills.
;
; The routines a program calls, with what they take (each changes the registers it names):
;   zandrel_vram_write         HL source, DE video address, BC length (1-16384)
;   zandrel_zx0_vram           HL a ZX0 stream (current version), DE video address
;   zandrel_zx0_classic_vram   the same for a stream of the classic version
;   zandrel_zx0_ram            HL a ZX0 stream (current version), DE address in RAM
;   zandrel_zx0_classic_ram    the same for a stream of the classic version
;   zandrel_palette            HL the 32 bytes of a .pal table
;   zandrel_screen4            A the sprites: 0 8 x 8, 1 8 x 8 magnified, 2 16 x 16, 3 16 x 16
;                              magnified (register 1's bits 1 and 0)
;   zandrel_show_tiles         HL patterns, DE colours, BC palette, A 0 (raw) or not (ZX0)
;   zandrel_sprite_patterns    HL patterns, BC length (1-2048), A 0 (raw) or not (ZX0)
;   zandrel_put_frame          IY a sprite set's record, A frame, E x, D y, C first slot, B not
;                              0 to end the shown slots after it; A comes back as the next slot
;   zandrel_dos_ports          none: fills zandrel_ports under MSX-DOS (see below)
;   zandrel_show_window        HL a level's names, DE its width in cells, B and C the window's
;                              first cell (column, row)
;   zandrel_metatile_pages     HL a table of BC 2 x 2 metatiles (1-256), DE 1 KiB of RAM at a
;                              multiple of 256, which it fills for the next routine
;   zandrel_show_metatile_window  HL a level's metatile numbers, A metatiles across, D the
;                              pages' high byte, B and C the window's first cell
; and the ones they are built from, which a program's own routines may call too:
;   zandrel_set_write          DE video address for writing; C comes back as the data port
;   zandrel_set_read           the same for reading
;   zandrel_send               DE bytes (1-32767) from HL to the data port C, one each 18
;                              cycles through the OUTI block
;   zandrel_send_part          A bytes (1-127) from HL to the port C, the same way
;   zandrel_outi_block         128 outi and a ret: entered at zandrel_outi_end - 2 x N, it sends
;                              N bytes (0-128) from HL to the port C
;   zandrel_ini_block          64 ini and a ret, entered at zandrel_ini_end - 2 x N for N bytes
;                              (0-64) from the port C to HL (zandrel_receive_part: A bytes)
;   zandrel_register           register D & 7Fh of the VDP to E
;
; Every routine:
; - talks to the VDP through the data ports whose numbers it reads at zandrel_ports (read) and
;   zandrel_ports + 1 (write): 0006h and 0007h, where the main ROM keeps them, as the MSX
;   standard asks. Under MSX-DOS page 0 is RAM and 0006h holds the BDOS's address: there, set
;   zandrel_ports to two bytes of the program's RAM and call zandrel_dos_ports once before the
;   others, which reads the main ROM's two bytes through RDSLT;
; - may be called with interrupts on or off and leaves them as it found them: each video address
;   is set with interrupts off, and they come back on only where they were on. An interrupt
;   handler must not set a video address (nor read or write video memory, which needs one) while
;   a routine runs: the VDP keeps one address, and the routine would go on from the handler's,
;   as the BIOS's own routines require of a handler too;
; - writes or reads video memory at most once every 18 cycles (outi, ini). In screen 4 the V9938
;   takes an access every 15 cycles at the least, with the display and sprites on (openMSX's
;   timing of its access slots in the character modes, where a request waits at most 86 VDP
;   cycles, 14.3 Z80 cycles; a game library tested on eight MSX2s takes 15 for graphic modes 1
;   to 3):
;   the 29 that MSX manuals give are the TMS9918's, which has no screen 4;
; - takes video addresses 0000h-3FFFh and sets register 14 (the address's bits 14-16) to 0 with
;   every address, as the BIOS does: a write or read past 3FFFh carries into it;
; - uses no RAM but its stack (at most 88 bytes of it, zandrel_zx0_vram's buffer included;
;   104 for zandrel_show_tiles of packed tables, which calls the unpacker).

zandrel_ports: equ 0006h ; the read port's number, then the write port's
zandrel_read_port: equ zandrel_ports
zandrel_write_port: equ zandrel_ports+1 ; the next port sets addresses and registers

; ---------------------------------------------------------------------------------------------
; Copies into video memory.

; zandrel_vram_write: copies BC bytes (1-16384) from HL to video memory at DE.
; Changes AF, BC, DE, HL.
zandrel_vram_write:
        ld a,c                          ; fewer than 8 bytes: an outi loop, the length tested
        and 0F8h                        ; before C takes the port, which saves its push
        or b
        jr nz,zandrel_vram_write_long
        ld b,c
        ld a,(zandrel_write_port)
        ld c,a
        inc c                           ; C: the control port
        ld a,i                          ; the address set here, as zandrel_address sets it,
        jp pe,zandrel_vram_write_on     ; for a call's cost
        ld a,i
        jp pe,zandrel_vram_write_on
        xor a
        out (c),a
        ld a,8Eh
        out (c),a
        out (c),e
        ld a,d
        and 3Fh
        or 40h
        out (c),a
        dec c
zandrel_vram_write_loop:
        outi                            ; jr: the last byte, which falls through, costs less
        jr nz,zandrel_vram_write_loop
        ret
zandrel_vram_write_on:
        di
        xor a
        out (c),a
        ld a,8Eh
        out (c),a
        out (c),e
        ld a,d
        and 3Fh
        or 40h
        out (c),a
        ei
        dec c
zandrel_vram_write_on_loop:
        outi
        jr nz,zandrel_vram_write_on_loop
        ret
zandrel_vram_write_long:
        push bc                         ; the length
        call zandrel_set_write
        pop de
; DE bytes (1-32767) from HL to the data port C: the remainder of 128 through the OUTI block
; entered part-way, then the block whole, one byte every 18 cycles. Changes AF, B, DE, HL.
zandrel_send:
        ld a,e
        rla
        rl d                            ; D: the passes of 128 bytes
        ld a,e
        and 7Fh
        call nz,zandrel_send_part
        inc d
        dec d
        ret z
zandrel_send_pass:
        call zandrel_outi_block
        dec d
        jp nz,zandrel_send_pass
        ret
; A bytes (1-127): fewer than 8 through an outi loop, which costs less than the block's entry
; there; more through the block entered 2 x A bytes before its end, which returns to the
; caller. Changes AF, B, HL.
zandrel_send_part:
        cp 8
        jr nc,zandrel_send_block
        ld b,a
zandrel_send_loop:
        outi
        jp nz,zandrel_send_loop
        ret
zandrel_send_block:
        add a,a
        ld b,a
        push hl                         ; the source
        ld hl,zandrel_outi_end
        ld a,l
        sub b
        ld l,a
        jr nc,zandrel_send_entry
        dec h
zandrel_send_entry:
        ex (sp),hl                      ; the entry on the stack; HL: the source
        ret

; 128 outi, then the ret at zandrel_outi_end.
zandrel_outi_block:
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
        outi
zandrel_outi_end:
        ret

; ---------------------------------------------------------------------------------------------
; ZX0 streams into video memory.

; 64 ini, then the ret at zandrel_ini_end: entered 2 x N bytes before its end, N bytes (0-64)
; from the port C to HL.
zandrel_ini_block:
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
        ini
zandrel_ini_end:
        ret

; A bytes (1-64) from the port C to HL through the INI block entered part-way, as
; zandrel_send_block sends them. Changes AF, B, HL.
zandrel_receive_part:
        add a,a
        ld b,a
        push hl
        ld hl,zandrel_ini_end
        ld a,l
        sub b
        ld l,a
        jr nc,zandrel_receive_entry
        dec h
zandrel_receive_entry:
        ex (sp),hl
        ret

; zandrel_zx0_vram: unpacks the ZX0 stream (current version) at HL to video memory at DE.
; zandrel_zx0_classic_vram: the same for a stream of the classic version.
; The stream may be in ROM or RAM. Literals go out through the OUTI block. A copy reads its
; bytes back from video memory into a buffer on the stack, up to zandrel_zx0_buffer at a time,
; through the INI block, and sends them on through the OUTI block; a copy from a near offset
; reads one period, repeats it in the buffer, and sends the buffer again and again; a run of
; up to 255 bytes (a copy from one byte back) reads its byte once and sends it from a register. The last
; offset is kept in IX, negated. The interrupt state is read once, with the stream's version,
; into the frame beside the buffer: from a copy's read address to its write address the
; interrupts are off, and they come back on there where they were on. The first address sets
; register 14, and a copy to 3F00h-3FFFh sets it again; no read or write of the unpacker
; passes 3FFFh before its last byte otherwise.
; Changes AF, BC, DE, HL, IX, IY, AF'.
zandrel_zx0_buffer: equ 64 ; the bytes of the stack that hold a copy's bytes on their way back
zandrel_zx0_flags: equ zandrel_zx0_buffer ; after the buffer: bit 0 where the interrupts were
                                        ; on, bit 1 for a classic stream,
zandrel_zx0_control: equ zandrel_zx0_buffer+1 ; the control port,
zandrel_zx0_read: equ zandrel_zx0_buffer+2 ; the data port for reading,
zandrel_zx0_write: equ zandrel_zx0_buffer+3 ; and for writing,
zandrel_zx0_count: equ zandrel_zx0_buffer+4 ; the bytes of a chunk, or a near copy's period,
zandrel_zx0_period: equ zandrel_zx0_buffer+5 ; and the bytes the buffer repeats it to
zandrel_zx0_frame: equ zandrel_zx0_buffer+6
zandrel_zx0_short: equ 16 ; the longest copy or literals sent through loops rather than the blocks
zandrel_zx0_vram:
        ld b,0
        jr zandrel_zx0_start
zandrel_zx0_classic_vram:
        ld b,2
zandrel_zx0_start:
        ld iy,0-zandrel_zx0_frame       ; IY: the buffer, then the unpacker's own values
        add iy,sp
        ld sp,iy
        ld ix,0FFFFh                    ; IX: the last offset, negated: 1
        ld a,(zandrel_write_port)
        ld (iy+zandrel_zx0_write),a
        inc a
        ld (iy+zandrel_zx0_control),a
        ld a,(zandrel_read_port)
        ld (iy+zandrel_zx0_read),a
        ld a,i                          ; the interrupts as found, read as zandrel_address does
        jp pe,zandrel_zx0_found
        ld a,i
zandrel_zx0_found:
        ld a,0
        jp po,zandrel_zx0_found_off
        inc a
zandrel_zx0_found_off:
        or b
        ld (iy+zandrel_zx0_flags),a
        call zandrel_set_write          ; the first address: the VDP moves it on as bytes go
                                        ; out, so literals after a copy need none
        ld a,80h                        ; A: the control bits, with a 1 past the last
zandrel_zx0_literals:
        ld bc,1
        add a,a
        jr z,zandrel_zx0_load_1
zandrel_zx0_bit_1:
        jr c,zandrel_zx0_literal
zandrel_zx0_length_1:
        add a,a
        jr z,zandrel_zx0_load_2
zandrel_zx0_bit_2:
        rl c
        rl b
        add a,a
        jr z,zandrel_zx0_load_3
zandrel_zx0_bit_3:
        jr nc,zandrel_zx0_length_1
zandrel_zx0_length_1_done:
        ex af,af'
        ld a,b
        or a
        jr nz,zandrel_zx0_literals_long
        ld a,c
        cp zandrel_zx0_short+1
        jr nc,zandrel_zx0_literals_long
        ld b,c                          ; a few: otir, which costs less than the block's
        ld c,(iy+zandrel_zx0_write)     ; entry there and takes 23 cycles a byte, more than
        add a,e                         ; the VDP's 15
        ld e,a
        jr nc,zandrel_zx0_literals_out
        inc d
zandrel_zx0_literals_out:
        otir
        jp zandrel_zx0_literals_sent
zandrel_zx0_literals_long:
        push bc
        push de
        ld d,b
        ld e,c
        ld c,(iy+zandrel_zx0_write)
        call zandrel_send
        pop de
        ex de,hl
        pop bc
        add hl,bc
        ex de,hl                        ; DE: past the literals; HL: the stream
zandrel_zx0_literals_sent:
        ex af,af'
zandrel_zx0_literal_sent:
        add a,a
        jr z,zandrel_zx0_load_4
zandrel_zx0_bit_4:
        jr c,zandrel_zx0_new_offset
        ld bc,1                         ; a copy from the last offset
        add a,a
        jr z,zandrel_zx0_load_5
zandrel_zx0_bit_5:
        jr c,zandrel_zx0_length_2_done
zandrel_zx0_length_2:
        add a,a
        jr z,zandrel_zx0_load_6
zandrel_zx0_bit_6:
        rl c
        rl b
        add a,a
        jr z,zandrel_zx0_load_7
zandrel_zx0_bit_7:
        jr nc,zandrel_zx0_length_2
zandrel_zx0_length_2_done:
        call zandrel_zx0_copy
        add a,a
        jr z,zandrel_zx0_load_8
zandrel_zx0_bit_8:
        jp nc,zandrel_zx0_literals
; A new offset: its high part h is 1 where it is at most 128, the commonest, whose code is a
; stop bit alone and the same in both versions, as zandrel_zx0_ram reads it.
zandrel_zx0_new_offset:
        add a,a
        jr z,zandrel_zx0_load_16
zandrel_zx0_bit_16:
        jr nc,zandrel_zx0_high
        ld c,(hl)                       ; the offset, negated: L >> 1 with the sign bits set
        inc hl
        scf
        rr c
        ld b,0FFh                       ; (ld keeps the carry, L's bit 0)
        jp zandrel_zx0_offset_read
zandrel_zx0_load_16:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_16
; One literal, the commonest, with A kept.
zandrel_zx0_literal:
        ld c,(iy+zandrel_zx0_write)
        outi
        inc de
        jp zandrel_zx0_literal_sent
; The next byte of control bits where a bit above found none left.
zandrel_zx0_load_1:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_1
zandrel_zx0_load_2:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_2
zandrel_zx0_load_3:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_3
zandrel_zx0_load_4:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_4
zandrel_zx0_load_5:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_5
zandrel_zx0_load_6:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_6
zandrel_zx0_load_7:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_7
zandrel_zx0_load_8:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_8
; The high part h of a new offset past its first bit, as ~h in C, as zandrel_zx0_ram reads it.
zandrel_zx0_high:
        ld c,0FEh
        bit 1,(iy+zandrel_zx0_flags)
        jr nz,zandrel_zx0_plain
zandrel_zx0_inverted:
        add a,a
        jr z,zandrel_zx0_load_9
zandrel_zx0_bit_9:
        rl c
        add a,a
        jr z,zandrel_zx0_load_10
zandrel_zx0_bit_10:
        jr nc,zandrel_zx0_inverted
        jr zandrel_zx0_offset
zandrel_zx0_plain:
        add a,a
        jr z,zandrel_zx0_load_11
zandrel_zx0_bit_11:
        ccf
        rl c
        add a,a
        jr z,zandrel_zx0_load_12
zandrel_zx0_bit_12:
        jr nc,zandrel_zx0_plain
zandrel_zx0_offset:
        inc c
        jr z,zandrel_zx0_end            ; 256: the end mark
        ld b,c
        ld c,(hl)
        inc hl
        scf
        rr b
        rr c                            ; BC: the offset, negated; carry: the length's first bit
zandrel_zx0_offset_read:
        push bc
        pop ix
        ld bc,2
        jr c,zandrel_zx0_new_copy
        dec bc
zandrel_zx0_length_3:
        add a,a
        jr z,zandrel_zx0_load_13
zandrel_zx0_bit_13:
        rl c
        rl b
        add a,a
        jr z,zandrel_zx0_load_14
zandrel_zx0_bit_14:
        jr nc,zandrel_zx0_length_3
        inc bc
zandrel_zx0_new_copy:
        call zandrel_zx0_copy
        add a,a
        jr z,zandrel_zx0_load_15
zandrel_zx0_bit_15:
        jp nc,zandrel_zx0_literals
        jp zandrel_zx0_new_offset
zandrel_zx0_end:
        ld iy,zandrel_zx0_frame
        add iy,sp
        ld sp,iy
        ret
; The next byte of control bits where a bit above found none left.
zandrel_zx0_load_9:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_9
zandrel_zx0_load_10:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_10
zandrel_zx0_load_11:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_11
zandrel_zx0_load_12:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_12
zandrel_zx0_load_13:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_13
zandrel_zx0_load_14:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_14
zandrel_zx0_load_15:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_bit_15

; BC bytes (1 or more) copied from the last offset d back in video memory to DE; DE moves past
; them, A and HL are kept. Where d is shorter than the copy and than the buffer, the copy is
; near: d bytes read once, repeated in the buffer; else it goes a chunk at a time, each no
; longer than the buffer nor than d, so that each reads bytes already written.
zandrel_zx0_copy:
        ex af,af'
        push hl
        push ix
        pop hl                          ; HL: -d
        ld a,b                          ; a short copy first, the commonest
        or a
        jr nz,zandrel_zx0_long
        ld a,c
        cp zandrel_zx0_short+1
        jr nc,zandrel_zx0_long
        ld a,h
        inc a
        jr nz,zandrel_zx0_short_copy    ; d of 256 or more
        ld a,l
        add a,c                         ; a carry where d is the length or less, 0 where it is it
        jr nc,zandrel_zx0_short_copy
        jr z,zandrel_zx0_short_copy
        ld a,l
        neg                             ; a near copy: A, d
        cp 1
        jp z,zandrel_zx0_short_run
        jp zandrel_zx0_near
zandrel_zx0_long:
        ld a,h
        inc a
        jr nz,zandrel_zx0_far
        ld a,l
        cp 256-zandrel_zx0_buffer+1
        jr c,zandrel_zx0_far            ; d of the buffer's size or more
        neg                             ; A: d
        inc b
        dec b
        jp nz,zandrel_zx0_near
        cp 1                            ; a run of up to 255 bytes costs less from one byte
        jp z,zandrel_zx0_short_run      ; read than through the buffer
        cp c
        jp c,zandrel_zx0_near
zandrel_zx0_far:
        ld a,b                          ; A: this chunk's bytes
        or a
        ld a,zandrel_zx0_buffer
        jr nz,zandrel_zx0_far_chunk
        cp c
        jr c,zandrel_zx0_far_chunk
        ld a,c
        cp zandrel_zx0_short+1
        jr c,zandrel_zx0_short_copy
zandrel_zx0_far_chunk:
        ld (iy+zandrel_zx0_count),a
        push bc                         ; the bytes left
        push hl                         ; -d
        add hl,de
        call zandrel_zx0_read_chunk
        ld a,(iy+zandrel_zx0_count)
        ld h,d
        ld l,e
        ld c,a
        ld b,0
        add hl,bc
        push hl                         ; past the chunk
        call zandrel_zx0_write_address
        ld a,(iy+zandrel_zx0_count)
        push iy
        pop hl
        call zandrel_send_part
        pop de
        pop hl                          ; -d
        pop bc
        ld a,c
        sub (iy+zandrel_zx0_count)
        ld c,a
        jr nc,zandrel_zx0_far_borrowed
        dec b
zandrel_zx0_far_borrowed:
        ld a,b
        or c
        jr nz,zandrel_zx0_far
        pop hl
        ex af,af'
        ret
; A short copy of C bytes (A too), in one chunk: inir and otir, which cost less than the
; blocks' entries there.
zandrel_zx0_short_copy:
        add hl,de                       ; HL: where the copy reads
        ld b,c
        ld c,(iy+zandrel_zx0_control)
        di
        out (c),l
        ld a,h
        and 3Fh
        out (c),a
        ld c,(iy+zandrel_zx0_read)
        ld hl,4                         ; the buffer, under the return address and HL
        add hl,sp
        ld a,b
        inir
        ld b,a
        ld c,(iy+zandrel_zx0_control)   ; the write address, as zandrel_zx0_write_address
        ld a,d                          ; sets it
        and 3Fh
        cp 3Fh
        call z,zandrel_zx0_register14
        out (c),e
        or 40h
        out (c),a
        dec c                           ; the data port, the one before the control port
        bit 0,(iy+zandrel_zx0_flags)
        jr z,zandrel_zx0_short_off
        ei
zandrel_zx0_short_off:
        ld a,e
        add a,b
        ld e,a
        jr nc,zandrel_zx0_short_moved
        inc d
zandrel_zx0_short_moved:
        ld hl,4
        add hl,sp
        otir
        pop hl
        ex af,af'
        ret
; A run, d of 1, of up to 255 bytes: the byte before read into L and sent C times, with no
; buffer, 28 cycles a byte.
zandrel_zx0_short_run:
        add hl,de
        ld b,c
        ld c,(iy+zandrel_zx0_control)
        di
        out (c),l
        ld a,h
        and 3Fh
        out (c),a
        ld c,(iy+zandrel_zx0_read)
        in l,(c)
        call zandrel_zx0_write_address
        ld a,e
        add a,b
        ld e,a
        jr nc,zandrel_zx0_run
        inc d
zandrel_zx0_run:
        out (c),l
        djnz zandrel_zx0_run
        pop hl
        ex af,af'
        ret
; A near offset d (A): d bytes read, repeated in the buffer to P bytes, BC itself where it
; fits, else the most of d doubled then grown by d that fits; then BC bytes sent, P at a time.
zandrel_zx0_near:
        ld (iy+zandrel_zx0_count),a
        push bc                         ; the length
        add hl,de
        call zandrel_zx0_read_chunk     ; HL: past the period in the buffer
        pop bc
        push bc                         ; the length
        push de                         ; the destination
        ex de,hl                        ; DE: the buffer + d
        ld a,b
        or a
        jr nz,zandrel_zx0_near_long
        ld a,c
        cp zandrel_zx0_buffer+1
        jr c,zandrel_zx0_near_repeat    ; P: the length
zandrel_zx0_near_long:
        ld a,(iy+zandrel_zx0_count)
        ld l,a                          ; L: d
zandrel_zx0_near_double:
        ld h,a                          ; H: P
        add a,a
        cp zandrel_zx0_buffer+1
        jr c,zandrel_zx0_near_double
        ld a,h
zandrel_zx0_near_grow:
        ld h,a
        add a,l
        cp zandrel_zx0_buffer+1
        jr c,zandrel_zx0_near_grow
        ld a,h
zandrel_zx0_near_repeat:
        ld (iy+zandrel_zx0_period),a
        sub (iy+zandrel_zx0_count)
        jr z,zandrel_zx0_near_repeated
        ld c,a
        ld b,0                          ; BC: P - d
        push iy
        pop hl
        ldir                            ; overlapping: the period again and again
zandrel_zx0_near_repeated:
        pop de
        pop hl                          ; HL: the length
        push hl
        add hl,de
        ex (sp),hl                      ; past the copy on the stack; HL: the length
        call zandrel_zx0_write_address
        ex de,hl                        ; DE: the bytes left to send
zandrel_zx0_near_pass:
        ld a,d
        or a
        ld a,(iy+zandrel_zx0_period)
        jr nz,zandrel_zx0_near_full
        cp e
        jr c,zandrel_zx0_near_full
        ld a,e                          ; the last pass
zandrel_zx0_near_full:
        ld b,a
        ld a,e
        sub b
        ld e,a
        jr nc,zandrel_zx0_near_borrowed
        dec d
zandrel_zx0_near_borrowed:
        ld a,b
        push iy
        pop hl
        call zandrel_send_part
        ld a,d
        or e
        jr nz,zandrel_zx0_near_pass
        pop de
        pop hl
        ex af,af'
        ret

; Register 14 to 0 through the control port C. Changes F.
zandrel_zx0_register14:
        push af
        xor a
        out (c),a
        ld a,8Eh
        out (c),a
        pop af
        ret

; The count's bytes (1 to the buffer's size) of video memory at HL into the buffer; the
; interrupts go off here, until zandrel_zx0_write_address. Changes AF, BC, HL.
zandrel_zx0_read_chunk:
        ld c,(iy+zandrel_zx0_control)
        di
        out (c),l
        ld a,h
        and 3Fh
        out (c),a
        ld c,(iy+zandrel_zx0_read)
        push iy
        pop hl
        ld a,(iy+zandrel_zx0_count)
        cp zandrel_zx0_short+1
        jp nc,zandrel_receive_part
        ld b,a                          ; a few: inir, which costs less than the block's entry
        inir
        ret

; The write address DE, then the interrupts back on where they were on; C comes back as the
; data port for writing. The VDP reads a byte ahead: a copy to 3FFFh has read up to 3FFEh and
; so 3FFFh too, which carried into register 14, set to 0 again there. Changes AF, C.
zandrel_zx0_write_address:
        ld c,(iy+zandrel_zx0_control)
        ld a,d
        and 3Fh
        cp 3Fh
        call z,zandrel_zx0_register14
        out (c),e
        or 40h
        out (c),a
        dec c                           ; the data port, the one before the control port
        bit 0,(iy+zandrel_zx0_flags)
        ret z
        ei
        ret

; ---------------------------------------------------------------------------------------------
; ZX0 streams into RAM.

; zandrel_zx0_ram: unpacks the ZX0 stream (current version) at HL to RAM at DE, for what the
; program reads itself (a name table it tests for collisions, the sprites' frame tables).
; zandrel_zx0_classic_ram: the same for a stream of the classic version.
; Both run from ROM: the last offset is kept in IX, negated, rather than in the code; IY leads
; to the reading of a new offset's high part above 1, which is all the versions differ in. Each
; bit is read inline, the next byte of bits fetched out of line.
; Changes AF, BC, DE, HL, IX, IY, AF'.
zandrel_zx0_ram:
        ld iy,zandrel_zx0_ram_inverted
        jr zandrel_zx0_ram_start
zandrel_zx0_classic_ram:
        ld iy,zandrel_zx0_ram_plain
zandrel_zx0_ram_start:
        ld ix,0FFFFh                    ; the last offset: 1
        ld a,80h                        ; A: the control bits, with a 1 past the last
zandrel_zx0_ram_literals:
        ld bc,1                         ; the length
        add a,a
        jr z,zandrel_zx0_ram_literals_first_load
zandrel_zx0_ram_literals_first:
        jr c,zandrel_zx0_ram_literals_copy
zandrel_zx0_ram_literals_data:
        add a,a
        jr z,zandrel_zx0_ram_literals_bit_load
zandrel_zx0_ram_literals_bit:
        rl c
        rl b
        add a,a
        jr z,zandrel_zx0_ram_literals_more_load
zandrel_zx0_ram_literals_more:
        jr nc,zandrel_zx0_ram_literals_data
zandrel_zx0_ram_literals_copy:
        ldir
        add a,a
        jr z,zandrel_zx0_ram_after_literals_load
zandrel_zx0_ram_after_literals:
        jr c,zandrel_zx0_ram_new_offset
        inc c                           ; a copy from the last offset: BC 1, as ldir left
                                        ; it 0
        add a,a
        jr z,zandrel_zx0_ram_repeat_first_load
zandrel_zx0_ram_repeat_first:
        jr c,zandrel_zx0_ram_copy
zandrel_zx0_ram_repeat_data:
        add a,a
        jr z,zandrel_zx0_ram_repeat_bit_load
zandrel_zx0_ram_repeat_bit:
        rl c
        rl b
        add a,a
        jr z,zandrel_zx0_ram_repeat_more_load
zandrel_zx0_ram_repeat_more:
        jr nc,zandrel_zx0_ram_repeat_data
zandrel_zx0_ram_copy:
        push hl
        push ix
        pop hl
        add hl,de
        inc b                           ; 256 bytes or more: by ldi (B kept, djnz
        djnz zandrel_zx0_ram_long_far   ; jumps where it was not 0)
        ldir
zandrel_zx0_ram_long_done:
        pop hl
zandrel_zx0_ram_copied:
        add a,a
        jr z,zandrel_zx0_ram_after_copy_load
zandrel_zx0_ram_after_copy:
        jp nc,zandrel_zx0_ram_literals
; A new offset: its high part h is 1 where it is at most 128, the commonest, whose code is a
; stop bit alone and the same in both versions; the others go to the version's own reading.
zandrel_zx0_ram_new_offset:
        add a,a
        jr z,zandrel_zx0_ram_high_load
zandrel_zx0_ram_high:
        jr nc,zandrel_zx0_ram_high_more
        ld c,(hl)                       ; the offset, negated: L >> 1 with the sign bits set
        inc hl
        scf
        rr c
        ld b,0FFh                       ; (ld keeps the carry, L's bit 0)
zandrel_zx0_ram_offset_read:
        push bc
        pop ix
        jr c,zandrel_zx0_ram_two        ; a length of 2: its code's first bit is the stop
        add a,a                         ; the length's next bit into C alone, as B is 0
        jr z,zandrel_zx0_ram_offset_first_load
zandrel_zx0_ram_offset_first:
        ld bc,1                         ; (ld keeps the carry)
        rl c
        add a,a
        jr z,zandrel_zx0_ram_offset_second_load
zandrel_zx0_ram_offset_second:
        jr c,zandrel_zx0_ram_offset_done
zandrel_zx0_ram_offset_data:
        add a,a
        jr z,zandrel_zx0_ram_offset_bit_load
zandrel_zx0_ram_offset_bit:
        rl c
        rl b
        add a,a
        jr z,zandrel_zx0_ram_offset_more_load
zandrel_zx0_ram_offset_more:
        jr nc,zandrel_zx0_ram_offset_data
zandrel_zx0_ram_offset_done:
        inc bc
        jp zandrel_zx0_ram_copy
; The commonest copy, of 2 bytes, by two ldi, which cost less than an ldir, from the offset
; still in BC.
zandrel_zx0_ram_two:
        push hl
        ld h,b
        ld l,c
        add hl,de
        ldi
        ldi
        pop hl
        jp zandrel_zx0_ram_copied
zandrel_zx0_ram_high_more:
        jp (iy)
zandrel_zx0_ram_long_far:
        jp zandrel_zx0_ram_long
; The next byte of control bits where a bit above found none left.
zandrel_zx0_ram_literals_first_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_literals_first
zandrel_zx0_ram_literals_bit_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_literals_bit
zandrel_zx0_ram_literals_more_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_literals_more
zandrel_zx0_ram_after_literals_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_after_literals
zandrel_zx0_ram_repeat_first_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_repeat_first
zandrel_zx0_ram_repeat_bit_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_repeat_bit
zandrel_zx0_ram_repeat_more_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_repeat_more
zandrel_zx0_ram_after_copy_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_after_copy
zandrel_zx0_ram_high_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_high
zandrel_zx0_ram_offset_first_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_offset_first
zandrel_zx0_ram_offset_second_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_offset_second
zandrel_zx0_ram_offset_bit_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_offset_bit
zandrel_zx0_ram_offset_more_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_offset_more
; A long copy: by 32 ldi in a row, 18 cycles a byte where ldir takes 23, entered part-way for
; the remainder of 32 as zandrel_send_block enters the OUTI block; each pass's last ldi leaves
; P/V set where bytes remain.
zandrel_zx0_ram_long:
        ex af,af'
        ld a,c
        and 31
        jp z,zandrel_zx0_ram_ldi_block
        add a,a
        push hl                         ; the source
        ld hl,zandrel_zx0_ram_ldi_end
        neg
        add a,l
        ld l,a
        jr c,zandrel_zx0_ram_long_entry
        dec h
zandrel_zx0_ram_long_entry:
        ex (sp),hl                      ; the entry on the stack; HL: the source
        ret
; The high part h of a new offset past its first bit, a 0, read as ~h into C: each stored bit b
; of the current version (itself inverted) doubles ~h and adds b, a plain bit of the classic one
; adds ~b.
zandrel_zx0_ram_inverted:
        ld c,0FEh
zandrel_zx0_ram_inverted_data:
        add a,a
        jr z,zandrel_zx0_ram_inverted_bit_load
zandrel_zx0_ram_inverted_bit:
        rl c
        add a,a
        jr z,zandrel_zx0_ram_inverted_stop_load
zandrel_zx0_ram_inverted_stop:
        jr nc,zandrel_zx0_ram_inverted_data
        jp zandrel_zx0_ram_offset
zandrel_zx0_ram_plain:
        ld c,0FEh
zandrel_zx0_ram_plain_data:
        add a,a
        jr z,zandrel_zx0_ram_plain_bit_load
zandrel_zx0_ram_plain_bit:
        ccf
        rl c
        add a,a
        jr z,zandrel_zx0_ram_plain_stop_load
zandrel_zx0_ram_plain_stop:
        jr nc,zandrel_zx0_ram_plain_data
; -h is ~h + 1 (0 for the end mark, 256); the offset, negated, is (-h x 256 + L) / 2 with the
; sign bit set, and L's bit 0, shifted out, the first bit of the length - 1.
zandrel_zx0_ram_offset:
        inc c
        ret z
        ld b,c
        ld c,(hl)
        inc hl
        scf
        rr b
        rr c
        jp zandrel_zx0_ram_offset_read
; The next byte of control bits where a bit above found none left.
zandrel_zx0_ram_inverted_stop_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_inverted_stop
zandrel_zx0_ram_inverted_bit_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_inverted_bit
zandrel_zx0_ram_plain_stop_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_plain_stop
zandrel_zx0_ram_plain_bit_load:
        ld a,(hl)
        inc hl
        rla
        jr zandrel_zx0_ram_plain_bit
zandrel_zx0_ram_ldi_block:
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
        ldi
zandrel_zx0_ram_ldi_end:
        jp pe,zandrel_zx0_ram_ldi_block
        ex af,af'
        jp zandrel_zx0_ram_long_done

; ---------------------------------------------------------------------------------------------
; The screen: palette, screen 4, a tile set shown.

; zandrel_palette: sets the 16 colours from the 32 bytes at HL (0RRR0BBB, 00000GGG each, as a
; .pal file holds them). Changes AF, BC, HL.
zandrel_palette:
        push de
        ld de,9000h                     ; register 16, the palette's index, to 0
        call zandrel_register
        pop de
        inc c
        inc c
        ld a,32
        jp zandrel_send_part            ; through the OUTI block

; zandrel_screen4: screen 4 as MSX-BASIC's SCREEN 4 leaves it: graphic 3, names at 1800h,
; colours at 2000h, patterns at 0000h, sprite attributes at 1E00h with the first Y 216 (no sprite
; shown), sprite patterns at 3800h, 192 lines, and the sprites A gives (register 1's bits 1 and
; 0: 2 for 16 x 16, 1 for magnified); the display is off while it works and on when it returns,
; with the VDP's frame interrupt on. The border colour (register 7) stays as it is.
; Changes AF, BC, DE, HL.
zandrel_screen4:
        push af
        call zandrel_screen4_off
        pop af
; Register 1: the display and the frame interrupt on, the sprites of A.
zandrel_display_on:
        and 3
        or 60h
zandrel_mode:
        ld e,a
        ld d,81h
        jp zandrel_register
; The same with the display off, the other registers as zandrel_screen4 sets them, and no
; sprite shown.
zandrel_screen4_off:
        and 3
        or 20h
        call zandrel_mode
        ld hl,zandrel_screen4_registers
        ld b,11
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
        db 04h,80h,06h,82h,0FFh,83h,03h,84h,3Fh,85h
        db 07h,86h,08h,88h,00h,89h,00h,8Ah,00h,8Bh,00h,8Eh

; zandrel_show_tiles: the tile set on the screen: screen 4, the patterns at HL and the colours
; at DE into each third, names 0-255 in each third, the palette at BC, which also goes where
; SCREEN 4 keeps it in video memory (1B80h); the three tables are raw where A is 0, ZX0 streams
; (current version) otherwise. Changes AF, BC, DE, HL, IX, IY, AF'.
zandrel_show_tiles:
        push bc
        push af
        push de
        push hl
        xor a                           ; sprites of 8 x 8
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
        ld a,32
        call zandrel_receive_part
        ld hl,0
        add hl,sp
        call zandrel_palette
        ld hl,32
        add hl,sp
        ld sp,hl
        xor a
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

; ---------------------------------------------------------------------------------------------
; Sprites: a sprite set's patterns, and its frames on the screen.
;
; A sprite set as zandrel-sprites writes it: NAME_sprite_patterns, the sprite pattern table;
; NAME_sprite_colours, 16 colour lines a sprite (the CC bit set in every layer's but the
; first's); NAME_sprite_pattern, a pattern number a sprite; NAME_frames, two bytes a frame (its
; first sprite, its layer count). zandrel_put_frame reads the last three, in ROM or RAM (a
; packed one unpacked by zandrel_zx0_ram), through a record of their addresses:
;   dw NAME_frames, NAME_sprite_colours, NAME_sprite_pattern

; zandrel_sprite_patterns: the sprite patterns at HL, BC bytes (1-2048) where A is 0, else a ZX0
; stream (current version), into the sprite pattern table at 3800h. Changes AF, BC, DE, HL, and
; where packed IX, IY and AF' too.
zandrel_sprite_patterns:
        ld de,3800h
        or a
        jp z,zandrel_vram_write
        jp zandrel_zx0_vram

; zandrel_put_frame: frame A of the sprite set whose record IY points at, its top left pixel at
; (E, D), into the attribute slots from C on, a slot a layer (C and the layers at most 32 in
; all): the layer's Y (D - 1, as the VDP shows a sprite from the line after its Y), X, pattern
; number and 0 (no early clock), and its 16 colour lines. Where B is not 0, the slot after the last takes Y 216, so that no
; slot from there on shows, unless the last is slot 31. A frame of no layers takes no slot. A
; comes back as the slot after the frame's last. The interrupts are off throughout (about 2,400
; cycles for 4 layers), and register 14 is set once for both addresses, which no write here
; carries past 3FFFh. The colour lines go out through the OUTI block in one run, the attributes
; at one byte every 18 cycles or more. Changes AF, BC, DE, HL.
zandrel_put_frame:
        ld l,a                          ; the frame
        ld a,i
        jp pe,zandrel_put_frame_on
        ld a,i
zandrel_put_frame_on:
        di
        push af                         ; P/V: the interrupts were on
        push bc                         ; the flag, the first slot
        dec d
        push de                         ; the Y and X
        ld h,0
        add hl,hl
        ld e,(iy+0)
        ld d,(iy+1)
        add hl,de
        ld e,(hl)                       ; the frame's first sprite
        inc hl
        ld b,(hl)                       ; B: its layers, C: the first slot
        ld d,0
        ld l,(iy+4)
        ld h,(iy+5)
        add hl,de
        push hl                         ; its pattern numbers
        push bc
        ld hl,zandrel_put_frame_sent    ; where the OUTI block returns
        push hl
        ex de,hl
        add hl,hl
        add hl,hl
        add hl,hl
        add hl,hl
        ld e,(iy+2)
        ld d,(iy+3)
        add hl,de
        push hl                         ; its colour lines
        ld a,b                          ; DE: 2 x 16 bytes a layer, for the 8 layers at the most
        rrca                            ; (1-8) that the OUTI block's 128 bytes give
        rrca
        rrca
        ld d,a
        and 0E0h
        ld e,a
        xor d
        ld d,a
        ld hl,zandrel_outi_end          ; HL: the block's entry, DE bytes before its end
        sbc hl,de
        ld a,c                          ; DE: the slot's colour lines for writing, 1C00h + 16 x
        rrca                            ; the slot, with bit 14 set
        rrca
        rrca
        rrca
        ld e,a
        and 0Fh
        add a,5Ch
        ld d,a
        ld a,e
        and 0F0h
        ld e,a
        ld a,(zandrel_write_port)
        ld c,a
        inc c
        xor a
        out (c),a
        ld a,8Eh
        out (c),a                       ; register 14 to 0
        out (c),e
        out (c),d
        dec c
        ex (sp),hl                      ; HL: the colour lines; the entry on the stack
        ret
zandrel_put_frame_sent:
        pop de                          ; D: the layers, E: the first slot
        ld a,e
        add a,a
        add a,a
        inc c
        out (c),a
        ld a,5Eh                        ; the slot's attributes, 1E00h + 4 x slot, for writing
        out (c),a
        dec c
        ld b,d
        pop hl                          ; the pattern numbers
        pop de                          ; the Y and X
        push bc
        inc b
        dec b
        jr z,zandrel_put_frame_end
zandrel_put_frame_next:
        out (c),d
        xor a
        out (c),e
        outi                            ; the pattern number
        nop
        out (c),a
        jp nz,zandrel_put_frame_next
zandrel_put_frame_end:
        pop bc                          ; B: the layers
        pop de                          ; D: the flag, E: the first slot
        ld a,e
        add a,b
        ld e,a                          ; the slot after the last
        inc d
        dec d
        jr z,zandrel_put_frame_done
        cp 32
        jr z,zandrel_put_frame_done
        ld a,216
        out (c),a
zandrel_put_frame_done:
        pop af
        ld a,e
        ret po
        ei
        ret

; ---------------------------------------------------------------------------------------------
; The VDP's ports, addresses and registers.

; zandrel_dos_ports: the main ROM's 0006h and 0007h to zandrel_ports, for a program under
; MSX-DOS that has set zandrel_ports to two bytes of its RAM. RDSLT leaves the interrupts off:
; they come back on where they were on. Changes AF, BC, DE, HL.
zandrel_dos_ports:
        ld a,i
        jp pe,zandrel_dos_ports_found
        ld a,i
zandrel_dos_ports_found:
        push af
        ld hl,0006h
        ld a,(0FCC1h)                   ; EXPTBL: the main ROM's slot
        call 000Ch                      ; RDSLT
        ld (zandrel_read_port),a
        ld hl,0007h
        ld a,(0FCC1h)
        call 000Ch
        ld (zandrel_write_port),a
        pop af
        ret po
        ei
        ret

; The video address DE (0000h-3FFFh) for writing, or for reading: C comes back as the data port
; to use. Changes AF, C.
zandrel_set_write:
        ld a,(zandrel_write_port)
        ld c,a
        inc c
        ld a,d
        and 3Fh
        or 40h
        call zandrel_address
        dec c
        ret
zandrel_set_read:
        ld a,(zandrel_write_port)
        ld c,a
        inc c
        ld a,d
        and 3Fh
        call zandrel_address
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

; Register 14 to 0, then E and A (an address), to the control port C, with interrupts off
; throughout: an interrupt handler that reads the VDP's status, as the BIOS's does, resets the
; port's count of bytes. ld a,i gives the interrupt state in P/V, but reads it as off when an
; interrupt is taken during it, so an "off" is read again. Changes AF.
zandrel_address:
        push af
        ld a,i
        jp pe,zandrel_address_on
        ld a,i
        jp pe,zandrel_address_on
        xor a
        out (c),a
        ld a,8Eh
        out (c),a
        pop af
        out (c),e
        out (c),a
        ret
zandrel_address_on:
        di
        xor a
        out (c),a
        ld a,8Eh
        out (c),a
        pop af
        out (c),e
        out (c),a
        ei
        ret

; E, then A, to the control port C, with interrupts off between them, as zandrel_address.
; Changes AF.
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

; A window of a level: routines for a game whose level is bigger than a screen. Each sets the
; name table's address once and sends the window's 24 rows after it, the name table's rows
; following one another in video memory. A level of metatiles takes 1 KiB of the program's RAM
; besides, for their table's pages: the only RAM but the stack that any routine uses.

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
        ld de,1800h
        call zandrel_set_write          ; C: the data port
        pop de
        ld a,24
zandrel_show_window_row:
        push hl
        call zandrel_outi_end-64        ; 32 bytes through the OUTI block, which keeps A, C, DE
        pop hl
        add hl,de                       ; the level's next row
        dec a
        jr nz,zandrel_show_window_row
        ret

; zandrel_metatile_pages: the table of BC 2 x 2 metatiles (1-256) at HL, 4 tile numbers a
; metatile as zandrel-map --metatiles 2x2 writes them (top left, top right, bottom left, bottom
; right), spread into the 4 pages of RAM from DE (E 0: 1 KiB at a multiple of 256), one a
; corner in that order, each indexed by the metatile's number, for zandrel_show_metatile_window
; to look a name up in one read. Once for a level, the pages kept as long as it is shown.
; Changes AF, B, E, HL.
zandrel_metatile_pages:
        ld b,c                          ; 256: C 0, and djnz counts 256
zandrel_metatile_pages_next:
        ld a,(hl)
        inc hl
        ld (de),a
        inc d
        ld a,(hl)
        inc hl
        ld (de),a
        inc d
        ld a,(hl)
        inc hl
        ld (de),a
        inc d
        ld a,(hl)
        inc hl
        ld (de),a
        dec d
        dec d
        dec d
        inc e
        djnz zandrel_metatile_pages_next
        ret

; zandrel_show_metatile_window: the same as zandrel_show_window from a level of 2 x 2
; metatiles, as zandrel-map --metatiles 2x2 writes them: their numbers at HL, A metatiles
; across (16 to 255), D the high byte of their pages as zandrel_metatile_pages fills them; B
; and C the window's first cell, in cells (either may be odd). Each name is one read from its
; corner's page at the metatile's number, sent straight to the VDP (69 cycles a metatile's two
; names); a row of metatiles' numbers is read twice, for its top names and for its bottom ones.
; The two sets of registers take the rows of names in turn, each with its own pages (top or
; bottom) and numbers: the main set the window's first row, the shadow set the second. The
; code of a row of names is entered through a return address, pushed once for each row (50
; bytes of stack in all), and the last row's returns to the caller. Changes AF, BC, DE, HL and
; the shadow BC', DE', HL' (the BIOS's interrupt handler keeps those, as a program's own must).
zandrel_show_metatile_window:
        push hl                         ; the code of a row of names, from an even column or
        ld hl,zandrel_show_metatile_window_even
        bit 0,b                         ; from an odd one
        jr z,zandrel_show_metatile_window_column
        ld hl,zandrel_show_metatile_window_odd
zandrel_show_metatile_window_column:
        ex (sp),hl
        push de                         ; D: the pages
        push hl                         ; the numbers
        push bc                         ; B: the column, C: the row
        push af                         ; A: the width
        ld de,1800h
        call zandrel_set_write          ; C: the data port, for both sets
        pop af
        ld e,a                          ; DE: the width
        ld d,0
        sub 16                          ; B: what a row of names moves its numbers on by
        ld b,a                          ; after the 16 of its own code
        pop hl                          ; H: the column, L: the row
        ld a,h
        srl a
        ex (sp),hl                      ; HL: the numbers from the window's first column
        add a,l
        ld l,a
        adc a,h
        sub l
        ld h,a
        ex (sp),hl
        ld a,l                          ; A: the row
        ex (sp),hl
        push de                         ; and from its first row of metatiles: HL + A x DE,
        srl a                           ; DE doubled for each bit of A
        jr z,zandrel_show_metatile_window_first
zandrel_show_metatile_window_times:
        srl a
        jr nc,zandrel_show_metatile_window_double
        add hl,de
zandrel_show_metatile_window_double:
        ex de,hl
        add hl,hl
        ex de,hl
        jr nz,zandrel_show_metatile_window_times
zandrel_show_metatile_window_first:
        pop de                          ; DE: the width
        ex (sp),hl
        ld a,l                          ; A: the row
        pop hl
        ex (sp),hl                      ; H: the pages
        rra                             ; carry: an odd row
        ld a,h
        pop hl                          ; HL: the window's first metatile
        push hl
        jr c,zandrel_show_metatile_window_odd_row
        ld d,a                          ; an even row: the top pages for the main set, the
        inc d                           ; bottom ones for the shadow set, both from the
        inc d                           ; window's first row of metatiles
        jr zandrel_show_metatile_window_sets
zandrel_show_metatile_window_odd_row:
        add hl,de                       ; an odd row: the bottom pages for the main set, the
        ld d,a                          ; top ones from the next row of metatiles for the
        add a,2                         ; shadow set
zandrel_show_metatile_window_sets:
        push bc                         ; B and C for both sets
        exx
        pop bc
        pop de
        pop hl                          ; HL: the code of a row of names, for each of the 24
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        push hl
        ex de,hl                        ; HL: the main set's numbers, D its pages
        ld d,a
        ret
; A row of names from an even column: the names of 16 metatiles from the numbers at HL, D the
; page of their left names (top or bottom), D + 1 that of their right ones.
zandrel_show_metatile_window_even:
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld a,l                          ; HL: the numbers of its next row of metatiles
        add a,b
        ld l,a
        jr nc,zandrel_show_metatile_window_even_on
        inc h
zandrel_show_metatile_window_even_on:
        exx                             ; the other set for the next row of names
        ret
; From an odd column: the first metatile's right name, 15 whole ones, the 17th's left name.
zandrel_show_metatile_window_odd:
        ld e,(hl)
        inc hl
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        inc hl
        ld a,(de)
        out (c),a
        inc d
        ld a,(de)
        out (c),a
        dec d
        ld e,(hl)
        ld a,(de)
        out (c),a
        ld a,l                          ; HL: the numbers of its next row of metatiles
        add a,b
        ld l,a
        jr nc,zandrel_show_metatile_window_odd_on
        inc h
zandrel_show_metatile_window_odd_on:
        exx                             ; the other set for the next row of names
        ret
