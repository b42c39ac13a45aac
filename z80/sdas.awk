# zandrel.asm in sdasz80's syntax: `=` for equ, .db, 0x numbers, # before immediate values,
# n(ix) for (ix+n) and n(iy) for (iy+n), and `::` for the routines a program calls, which other
# modules then see. The part of z80/zandrel.s before its C functions is this script's output,
# and the tests check that it stays so:
#   awk -f z80/sdas.awk z80/zandrel.asm

BEGIN {
  split("a b c d e h l i r af bc de hl sp ix iy af'", names, " ")
  for (n in names) {
    register[names[n]] = 1
  }
  split("zandrel_vram_write zandrel_zx0_vram zandrel_zx0_classic_vram zandrel_zx0_ram zandrel_zx0_classic_ram " \
        "zandrel_palette zandrel_screen4 zandrel_show_tiles zandrel_sprite_patterns zandrel_put_frame zandrel_dos_ports zandrel_set_write zandrel_set_read " \
        "zandrel_send zandrel_send_part zandrel_outi_block zandrel_outi_end zandrel_ini_block zandrel_ini_end " \
        "zandrel_receive_part zandrel_register zandrel_show_window zandrel_metatile_pages zandrel_show_metatile_window", names, " ")
  for (n in names) {
    public[names[n]] = 1
  }
}

# A number such as 3Fh or 0FFh as 0x3F and 0x0FF.
function numbers(text, out, m) {
  out = ""
  while (match(text, /(^|[^A-Za-z0-9_])[0-9][0-9A-Fa-f]*h($|[^A-Za-z0-9_])/)) {
    m = substr(text, RSTART, RLENGTH)
    lead = m ~ /^[^0-9]/ ? substr(m, 1, 1) : ""
    trail = m ~ /[^A-Za-z0-9_]$/ ? substr(m, length(m), 1) : ""
    number = substr(m, length(lead) + 1, length(m) - length(lead) - length(trail) - 1)
    out = out substr(text, 1, RSTART - 1) lead "0x" number trail
    text = substr(text, RSTART + RLENGTH)
  }
  return out text
}

function immediate(operand) {
  return operand != "" && operand !~ /^\(/ && !(tolower(operand) in register)
}

{
  line = $0
  comment = ""
  at = index(line, ";")
  if (at > 0) {
    comment = substr(line, at)
    line = substr(line, 1, at - 1)
  }
  if (match(line, /^[A-Za-z_][A-Za-z0-9_]*: equ /)) {
    name = substr(line, 1, index(line, ":") - 1)
    line = name " = " substr(line, RLENGTH + 1)
  } else if (match(line, /^[A-Za-z_][A-Za-z0-9_]*:/)) {
    name = substr(line, 1, RLENGTH - 1)
    if (name in public) {
      line = name "::" substr(line, RLENGTH + 1)
    }
  } else if (match(line, /^ +db /)) {
    line = substr(line, 1, RLENGTH - 3) ".db " substr(line, RLENGTH + 1)
  } else if (match(line, /^ +[a-z]+ /)) {
    indent = substr(line, 1, RLENGTH)
    mnemonic = substr(line, 1, RLENGTH)
    gsub(/ /, "", mnemonic)
    operands = substr(line, RLENGTH + 1)
    sub(/ +$/, "", operands)
    if (mnemonic ~ /^(ld|and|or|xor|cp|sub|add|adc|sbc)$/) {
      count = split(operands, parts, ",")
      if (immediate(parts[count])) {
        parts[count] = "#" parts[count]
      }
      operands = parts[1]
      for (i = 2; i <= count; ++i) {
        operands = operands "," parts[i]
      }
    }
    while (match(operands, /\(i[xy]\+[^)]*\)/)) {
      operands = substr(operands, 1, RSTART - 1) substr(operands, RSTART + 4, RLENGTH - 5) \
                 "(" substr(operands, RSTART + 1, 2) ")" substr(operands, RSTART + RLENGTH)
    }
    line = indent operands (comment == "" ? "" : " ")
    sub(/ +$/, " ", line)
    if (comment == "") {
      sub(/ +$/, "", line)
    }
  }
  line = numbers(line)
  if (comment != "") {
    if (line ~ /[^ ]$/) {
      line = line " "
    }
    printf "%s%s\n", line, comment
  } else {
    sub(/ +$/, "", line)
    print line
  }
}
