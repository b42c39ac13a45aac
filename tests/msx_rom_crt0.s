; The start-up of the C test program's cartridge: the "AB" header of a 16 KiB ROM in page 1,
; whose INIT calls main and then waits with interrupts on. The stack is the one C-BIOS gives
; INIT; the program keeps no variables in RAM, so there is nothing to copy or clear.
        .module msx_rom_crt0
        .globl _main
        .area _CODE                     ; linked first, at 0x4000
        .db 0x41,0x42
        .dw init
        .dw 0,0,0,0,0,0
init:
        call _main
        ei
wait:
        halt
        jr wait
        .area _DATA
