#!/usr/bin/env bash
# derive-deb-src.sh [APT_DIR [OUT]]: writes OUT (default APT_DIR/sources.list.d/debian-src.sources)
# with a deb-src twin of each deb source of Debian main that APT_DIR (default /etc/apt) sets up,
# so that `apt-get source` fetches from wherever this machine gets its packages: a mirror, a
# proxy, another suite. OUT is rewritten only when its content changes.
#
# Read as apt reads them: sources.list (one-line format) and, in sources.list.d, *.list (one-line)
# and *.sources (deb822) with names of letters, digits, "_", "." and "-"; other files, OUT itself,
# comments and stanzas with "Enabled: no" are skipped. A Debian source is an enabled deb entry
# with the component "main", a suite of this machine's Debian release (DEBIAN_CODENAME, default
# VERSION_CODENAME of /etc/os-release: the codename itself, or -updates, -security, -backports,
# -backports-sloppy, -proposed-updates after it, or the old /updates), and no keyring file other
# than a Debian archive keyring. Other repositories get no twin: one without source packages
# would make apt-get update fail. A twin keeps its entry's URIs, suites, components and options
# (keyring, trust, validity checks), not its architectures, and is left out for a URI and suite
# that already have a deb-src entry of their own.
# Fails, writing nothing, when APT_DIR has neither a Debian source nor any deb-src entry.
set -eu
apt_dir=${1:-/etc/apt}
out=${2:-$apt_dir/sources.list.d/debian-src.sources}
codename=${DEBIAN_CODENAME:-$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")}
[ -n "$codename" ] || { echo "derive-deb-src.sh: no Debian codename (set DEBIAN_CODENAME)" >&2; exit 1; }

files=()
[ -f "$apt_dir/sources.list" ] && files+=("$apt_dir/sources.list")
for f in "$apt_dir"/sources.list.d/*; do
  name=${f##*/}
  [[ $name =~ ^[A-Za-z0-9_.-]+\.(list|sources)$ ]] || continue
  [ -f "$f" ] || continue
  [ "$(realpath "$f")" = "$(realpath -m "$out")" ] && continue
  files+=("$f")
done

# Each entry of both formats becomes one record; the twins are chosen at the end, once every
# deb-src entry is known.
derive='
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
function has_word(list, w,   n, i, a) {
  n = split(list, a, /[ \t]+/)
  for (i = 1; i <= n; i++) if (a[i] == w) return 1
  return 0
}
function pair(uri, suite) { sub(/\/+$/, "", uri); return uri " " suite }
function release_suite(s,   rest) {
  if (s == codename || s == codename "/updates") return 1
  if (substr(s, 1, length(codename) + 1) != codename "-") return 0
  rest = substr(s, length(codename) + 2)
  return rest == "updates" || rest == "security" || rest == "backports" ||
         rest == "backports-sloppy" || rest == "proposed-updates"
}
# Keyring files only, none of them a Debian archive keyring: a third party signs it.
function third_party(signed,   n, i, a, base) {
  n = split(signed, a, /[ \t\n,]+/)
  if (trim(signed) == "") return 0
  for (i = 1; i <= n; i++) {
    if (a[i] == "") continue
    if (substr(a[i], 1, 1) != "/") return 0
    base = a[i]; sub(/.*\//, "", base)
    if (base ~ /^debian-(.*-)?archive/) return 0
  }
  return 1
}
function add_entry(types, uris, suites, comps, enabled, signed, fields) {
  n++
  e_types[n] = types; e_uris[n] = uris; e_suites[n] = suites; e_comps[n] = comps
  e_enabled[n] = enabled; e_signed[n] = signed; e_fields[n] = fields
}
function field_name(opt,   n, i, w, name) {
  if (opt == "lang") return "Languages"
  if (opt == "target") return "Targets"
  n = split(opt, w, "-")
  for (i = 1; i <= n; i++) name = name (i > 1 ? "-" : "") toupper(substr(w[i], 1, 1)) substr(w[i], 2)
  return name
}

# One-line format: TYPE [OPTIONS] URI SUITE [COMPONENT...]
function one_line(line,   t, nt, i, o, no, ot, k, eq, name, value, suffix, fields, signed, comps) {
  sub(/#.*/, "", line)
  line = trim(line)
  nt = split(line, t, /[ \t]+/)
  if (t[1] != "deb" && t[1] != "deb-src") return
  i = 2
  if (substr(t[2], 1, 1) == "[") {
    o = substr(t[2], 2)
    while (o !~ /\]$/ && i < nt) { i++; o = o " " t[i] }
    if (o !~ /\]$/) return
    sub(/\]$/, "", o)
    i++
    no = split(trim(o), ot, /[ \t]+/)
    for (k = 1; k <= no; k++) {
      eq = index(ot[k], "=")
      if (eq < 2) continue
      name = tolower(substr(ot[k], 1, eq - 1)); value = substr(ot[k], eq + 1); suffix = ""
      if (name ~ /\+$/) { suffix = "-Add"; sub(/\+$/, "", name) }
      else if (name ~ /-$/) { suffix = "-Remove"; sub(/-$/, "", name) }
      if (name == "arch") continue
      if (name == "signed-by") signed = value
      fields = fields field_name(name) suffix ": " value "\n"
    }
  }
  if (i + 1 > nt || t[i] ~ /^cdrom:/) return
  for (k = i + 2; k <= nt; k++) comps = comps (k > i + 2 ? " " : "") t[k]
  add_entry(t[1], t[i], t[i + 1], comps, 1, signed, fields)
}

# deb822 format: stanzas of "Field: value" lines, continued by indented lines.
function end_stanza() {
  if (s_open && s_uris != "")
    add_entry(s_types, s_uris, s_suites, s_comps, s_enabled, s_signed, s_fields)
  s_open = 0; s_types = s_uris = s_suites = s_comps = s_signed = s_fields = s_last = ""; s_enabled = 1
}
function stanza_line(line,   colon, name, value) {
  if (line ~ /^#/) return
  if (line ~ /^[ \t]*$/) { end_stanza(); return }
  s_open = 1
  if (line ~ /^[ \t]/) {
    if (s_last == "types") s_types = s_types " " trim(line)
    else if (s_last == "uris") s_uris = s_uris " " trim(line)
    else if (s_last == "suites") s_suites = s_suites " " trim(line)
    else if (s_last == "components") s_comps = s_comps " " trim(line)
    else if (s_last == "extra") { s_fields = s_fields line "\n"; if (s_last_signed) s_signed = s_signed "\n" line }
    return
  }
  colon = index(line, ":")
  if (colon < 2) return
  name = tolower(substr(line, 1, colon - 1)); value = trim(substr(line, colon + 1))
  s_last = name; s_last_signed = 0
  if (name == "types") s_types = value
  else if (name == "uris") s_uris = value
  else if (name == "suites") s_suites = value
  else if (name == "components") s_comps = value
  else if (name == "enabled") s_enabled = tolower(value) !~ /^(no|false|off|disable|without)$/
  else if (name == "architectures" || name ~ /^architectures-/) s_last = "ignored"
  else {
    s_last = "extra"; s_fields = s_fields line "\n"
    if (name == "signed-by") { s_signed = value; s_last_signed = 1 }
  }
}

BEGIN { n = 0; end_stanza() }
FILENAME != current { end_stanza(); current = FILENAME; deb822 = FILENAME ~ /\.sources$/ }
{ if (deb822) stanza_line($0); else one_line($0) }
END {
  end_stanza()
  for (i = 1; i <= n; i++) {
    if (!e_enabled[i] || !has_word(e_types[i], "deb-src")) continue
    nu = split(e_uris[i], us, /[ \t]+/); ns = split(e_suites[i], ss, /[ \t]+/)
    for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) covered[pair(us[u], ss[s])] = 1
    sources = 1
  }
  for (i = 1; i <= n; i++) {
    if (!e_enabled[i] || !has_word(e_types[i], "deb") || !has_word(e_comps[i], "main")) continue
    if (third_party(e_signed[i])) continue
    nu = split(e_uris[i], us, /[ \t]+/); ns = split(e_suites[i], ss, /[ \t]+/)
    for (u = 1; u <= nu; u++) {
      suites = ""
      for (s = 1; s <= ns; s++) {
        if (!release_suite(ss[s])) continue
        debian = 1
        if (pair(us[u], ss[s]) in covered) continue
        covered[pair(us[u], ss[s])] = 1
        suites = suites (suites == "" ? "" : " ") ss[s]
      }
      if (suites == "") continue
      printf "\nTypes: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n%s", us[u], suites, e_comps[i], e_fields[i]
    }
  }
  if (!debian && !sources) exit 3
}'

status=0
body=$(awk -v codename="$codename" "$derive" ${files[@]+"${files[@]}"} </dev/null) || status=$?
if [ $status = 3 ]; then
  echo "derive-deb-src.sh: $apt_dir has no deb source of Debian $codename main to derive a deb-src entry from" >&2
  exit 1
fi
[ $status = 0 ] || exit $status

content="# deb-src twins of this machine's deb sources of Debian main, derived from $apt_dir by the
# launcher's scripts/derive-deb-src.sh; rewritten when those sources change.
$body"
if [ "$content" != "$(cat "$out" 2>/dev/null || true)" ]; then
  mkdir -p "$(dirname "$out")"
  tmp=$(mktemp "$out.XXXXXX")
  printf '%s\n' "$content" > "$tmp"
  chmod 644 "$tmp"
  mv "$tmp" "$out"
fi
