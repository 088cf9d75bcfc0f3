#!/usr/bin/env bash
# tools/setup-i686.sh: makes this machine (Debian 12, amd64) able to run our
# 32-bit (i686) Windows programs under Wine, as ./test does:
#
# - the i386 architecture for dpkg, and wine32:i386 beside wine64, of the
#   same version;
# - where the kernel refuses 32-bit programs ("Exec format error"), the
#   qemu-i386 of qemu-user from bookworm-backports (Debian 12's own 7.2 is
#   too slow for Wine and cannot make a prefix), copied to a path that no
#   package owns, and registered with binfmt_misc (flag F: the file is
#   opened once, at registration) as the handler of i386 ELF programs.
#   bookworm-backports is added from the mirror the machine's apt sources
#   already name.
#
# Asks dpkg and the kernel first: on a machine that has it all it makes no
# network call. Needs root for whatever it has to change; says what it
# could not do and exits non-zero.
set -uo pipefail

qemu_copy=/usr/local/libexec/colony/qemu-i386  # /usr/local: no package owns it
handler=colony-i386                             # its name in binfmt_misc
binfmt=/proc/sys/fs/binfmt_misc
backports_list=/etc/apt/sources.list.d/colony-backports.sources
# qemu-user from backports is 10.x; Debian 12's 7.2 is not enough.
qemu_min_major=8

say() { echo "setup-i686: $*" >&2; }
die() { say "$*"; exit 1; }

# shellcheck source=/dev/null  # the system's file, not one of ours
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
backports=$codename-backports

# A 32-bit ELF program of 96 bytes: exit(42) through int 0x80. It runs when
# the kernel runs 32-bit programs, natively or through a binfmt handler.
probe_file=
probe_runs() {
  if [ -z "$probe_file" ]; then
    probe_file=$(mktemp "${TMPDIR:-/tmp}/colony-i386-probe.XXXXXX") || return 1
    trap 'rm -f "$probe_file"' EXIT
    {
      printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000'
      printf '\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000'
      printf '\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000'
      printf '\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010'
      printf '\000\200\004\010\140\000\000\000\140\000\000\000\005\000\000\000'
      printf '\000\020\000\000\273\052\000\000\000\270\001\000\000\000\315\200'
    } >"$probe_file"
    chmod +x "$probe_file"
  fi
  "$probe_file" 2>/dev/null
  [ $? -eq 42 ]
}

installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }
version_of() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }

# A program that needs no shared library: what apt later does to the
# libraries cannot break it.
is_static() {
  local out
  out=$(ldd "$1" 2>&1)
  [[ $out == *"statically linked"* || $out == *"not a dynamic executable"* ]]
}

# The major version of a qemu-i386 binary, or nothing.
qemu_major() { "$1" --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\)\..*/\1/p'; }

qemu_copy_ok() {
  local major
  major=$(qemu_major "$qemu_copy")
  [ -n "$major" ] && [ "$major" -ge "$qemu_min_major" ]
}

need_root() {
  [ "$(id -u)" -eq 0 ] || die "$1 needs root; run tools/setup-i686.sh as root (or with sudo)"
}

apt_updated=
apt_update() {
  [ -n "$apt_updated" ] && return 0
  DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null || die "apt-get update failed"
  apt_updated=1
}
apt_install() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@" </dev/null
}

# The apt sources as "URI SUITE SIGNED-BY" lines, one per URI and suite of
# each enabled deb entry, from both the one-line (.list) and the deb822
# (.sources) files.
apt_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # deb [options] URI SUITE COMPONENT...
    sed -e 's/#.*//' "$f" | awk '
      $1 != "deb" { next }
      { signed = "-"; i = 2 }
      $2 ~ /^\[/ {
        for (; i <= NF; i++) {
          if ($i ~ /signed-by=/) { signed = $i; sub(/.*signed-by=/, "", signed); sub(/\]$/, "", signed) }
          if ($i ~ /\]$/) { i++; break }
        }
      }
      { print $i, $(i + 1), signed }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(   n, m, u, s, uris, suites) {
        if (types ~ /(^| )deb( |$)/ && enabled != "no") {
          n = split(uri, uris, " "); m = split(suite, suites, " ")
          for (u = 1; u <= n; u++) for (s = 1; s <= m; s++) print uris[u], suites[s], (signed == "" ? "-" : signed)
        }
        types = uri = suite = signed = enabled = ""; key = ""
      }
      /^#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { next }  # a continued field (an inline key): not needed here
      {
        key = tolower($1); sub(/:$/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
        if (key == "types") types = value
        else if (key == "uris") uri = value
        else if (key == "suites") suite = value
        else if (key == "signed-by") signed = value
        else if (key == "enabled") enabled = tolower(value)
      }
      END { flush() }' "$f"
  done
}

add_backports() {
  if apt_sources | awk -v s="$backports" '$2 == s { found = 1 } END { exit !found }'; then
    return 0
  fi
  local line uri signed
  line=$(apt_sources | awk -v s="$codename" '$2 == s { print; exit }')
  [ -n "$line" ] || die "no apt source names the suite $codename: cannot tell which mirror to take $backports from"
  uri=${line%% *}
  signed=${line##* }
  say "adding $backports from $uri ($backports_list)"
  {
    echo "# Added by ColonyGlue's tools/setup-i686.sh: qemu-user for Wine's 32-bit programs."
    echo "Types: deb"
    echo "URIs: $uri"
    echo "Suites: $backports"
    echo "Components: main"
    [ "$signed" = - ] || echo "Signed-By: $signed"
  } >"$backports_list" || die "cannot write $backports_list"
  apt_updated=
}

# qemu-i386 of qemu-user from backports, copied to $qemu_copy.
install_qemu() {
  local from=
  for from in /usr/bin/qemu-i386-static /usr/bin/qemu-i386; do
    if [ -x "$from" ] && [ "$(qemu_major "$from")" -ge "$qemu_min_major" ] 2>/dev/null &&
       is_static "$from"; then
      break
    fi
    from=
  done
  if [ -z "$from" ]; then
    add_backports
    apt_update
    say "installing qemu-user from $backports"
    apt_install -t "$backports" qemu-user || die "cannot install qemu-user from $backports"
    for from in /usr/bin/qemu-i386-static /usr/bin/qemu-i386; do
      [ -x "$from" ] && is_static "$from" && break
      from=
    done
    [ -n "$from" ] || die "qemu-user from $backports has no statically linked qemu-i386"
    local major
    major=$(qemu_major "$from")
    if [ -z "$major" ] || [ "$major" -lt "$qemu_min_major" ]; then
      die "$from is qemu ${major:-?}, older than $qemu_min_major: too slow for Wine"
    fi
  fi
  { mkdir -p "$(dirname "$qemu_copy")" && cp "$from" "$qemu_copy.new" && mv "$qemu_copy.new" "$qemu_copy"; } ||
    die "cannot copy $from to $qemu_copy"
  say "$from copied to $qemu_copy"
}

register_handler() {
  if [ ! -e "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
      die "cannot mount binfmt_misc on $binfmt: this kernel or container does not let us run 32-bit programs through qemu"
  fi
  # A handler of ours from before (another qemu, or disabled) is replaced.
  [ -f "$binfmt/$handler" ] && { echo -1 >"$binfmt/$handler" || die "cannot remove $binfmt/$handler"; }
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":$handler:M::$magic:$mask:$qemu_copy:F" >"$binfmt/register" ||
    die "the kernel refused the binfmt_misc handler $handler"
  say "registered $binfmt/$handler: i386 ELF programs run through $qemu_copy"
}

[ "$(dpkg --print-architecture 2>/dev/null)" = amd64 ] ||
  die "this sets up an amd64 Debian; this machine is $(dpkg --print-architecture 2>/dev/null || uname -m)"
[ -n "$codename" ] || die "/etc/os-release names no VERSION_CODENAME"

# 1. 32-bit programs run: natively, or through our handler.
if ! probe_runs; then
  need_root "running 32-bit programs (binfmt_misc and qemu-i386)"
  qemu_copy_ok || install_qemu
  register_handler
  probe_runs || die "a 32-bit program still does not run through $qemu_copy"
fi

# 2. The i386 architecture and wine32:i386, the version of wine64.
if ! installed wine32:i386; then
  need_root "installing wine32:i386"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    say "adding the i386 architecture"
    dpkg --add-architecture i386 || die "dpkg --add-architecture i386 failed"
    apt_updated=
  fi
  apt_update
  wine_version=$(version_of wine64)
  say "installing wine32:i386${wine_version:+ $wine_version}"
  apt_install "wine32:i386${wine_version:+=$wine_version}" || die "cannot install wine32:i386"
fi
if [ "$(version_of wine32:i386)" != "$(version_of wine64)" ]; then
  die "wine32:i386 $(version_of wine32:i386) and wine64 $(version_of wine64) differ: install the same version of both"
fi
exit 0
