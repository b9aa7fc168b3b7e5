#!/usr/bin/env bash
# Runs the shell examples of the README and of the manual pages as they stand,
# read from the documents now (never copied here), so that a document that
# drifts from the programs fails the suite.
#
#   documented-examples.sh SOURCE_DIR BUILD_DIR WORK_DIR BUILD_SEQUENCES
#
# Each document runs in a scratch folder of its own that looks like a fresh
# clone (the top-level entries of the sources linked in) and holds what the
# examples take as given: pictures/ (cat.bmp, dog.bmp, owl.png and notes.txt,
# which is no picture) and "my pictures/lena.bmp". build/dipwb-batch and
# build/dipwb there, and dipwb-batch and dipwb on the PATH, are the programs of
# BUILD_DIR.
#
# README.md: every fenced block is marked `sh` (a shell example, run) or
# `text` (anything else). Manual pages: every .EX block is a shell session,
# each command after "$ ", the lines without it belonging to the command
# before (a here-document). An example that cannot run here says so in a
# comment "# not run by the docs test: REASON": on a line of its own it leaves
# out the whole block, after a command only that command.
#
# A block that builds the programs (cmake -S, cmake --build, cpack) runs only
# when BUILD_SEQUENCES is 1; it then builds in the scratch folder (with ccache
# when it is installed), `sudo` is dropped and `cmake --install` installs into
# the scratch folder through DESTDIR, never into the machine's prefix. After
# them the installed tree and the Debian package are checked.
set -uo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 SOURCE_DIR BUILD_DIR WORK_DIR BUILD_SEQUENCES" >&2
  exit 2
fi
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
work=$3
build_sequences=$4
marker='# not run by the docs test:'

rm -rf "$work"
mkdir -p "$work/bin" "$work/blocks"
work=$(cd "$work" && pwd)
for program in dipwb-batch dipwb; do
  ln -s "$build_dir/$program" "$work/bin/$program"
done
export PATH="$work/bin:$PATH"
# The workbench's files and GNU parallel's stay in the scratch folder.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" PARALLEL_HOME="$work/parallel"
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  # Paths taken relative to the scratch folder let the two builds of the
  # documents share their objects.
  if [ -z "${CCACHE_BASEDIR:-}" ] && [ -z "$(ccache -k base_dir 2>/dev/null)" ]; then
    export CCACHE_BASEDIR=$work
  fi
fi

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A scratch folder for one document: the clone, the programs, the pictures.
# The top-level files are copied (an installed README must be a file, not a
# link into the sources), the folders linked.
make_scratch() {
  local scratch=$1
  mkdir -p "$scratch/build"
  local entry
  for entry in "$source_dir"/* "$source_dir"/.clang-format; do
    case "$(basename "$entry")" in
      build | build-* | pictures | "my pictures") ;;
      *)
        if [ -d "$entry" ]; then
          ln -s "$entry" "$scratch/$(basename "$entry")"
        elif [ -e "$entry" ]; then
          cp -p "$entry" "$scratch/"
        fi
        ;;
    esac
  done
  ln -s "$build_dir/dipwb-batch" "$scratch/build/dipwb-batch"
  ln -s "$build_dir/dipwb" "$scratch/build/dipwb"
  # Four pictures of three looks and two kinds, drawn from the built-in one.
  (cd "$scratch" && "$build_dir/dipwb-batch" -) <<'SCRIPT' || fail "cannot make the example pictures"
save pictures/cat.bmp
emboss
save pictures/dog.bmp
save "my pictures/lena.bmp"
fft
export view pictures/owl.png
SCRIPT
  echo "a note beside the pictures" >"$scratch/pictures/notes.txt"
}

# Splits README.md into blocks: <n>.kind, <n>.line and <n>.text.
split_readme() {
  awk -v out="$1" '
    /^```/ {
      if (!inside) {
        inside = 1; n++; file = sprintf("%s/%03d", out, n)
        kind = substr($0, 4); sub(/[ \t]+$/, "", kind)
        print kind > (file ".kind"); close(file ".kind")
        print NR > (file ".line"); close(file ".line")
        printf "" > (file ".text")
      } else {
        inside = 0; close(file ".text")
      }
      next
    }
    inside { print >> (file ".text") }
    END { if (inside) { print "an unclosed code block" > "/dev/stderr"; exit 1 } }
  ' "$source_dir/README.md"
}

# Splits a manual page's .EX blocks into shell text, the prompts taken off;
# a line that is neither a command nor part of one is reported.
split_manual() {
  local page=$1 out=$2
  awk -v out="$out" -v page="$(basename "$page")" '
    /^\.EX/ { inside = 1; n++; file = sprintf("%s/%03d", out, n); started = 0
              print "sh" > (file ".kind"); close(file ".kind")
              print NR > (file ".line"); close(file ".line")
              printf "" > (file ".text"); next }
    /^\.EE/ { inside = 0; close(file ".text"); next }
    inside {
      line = $0
      if (line ~ /^\./) { printf "%s:%d: a request inside an example\n", page, NR > "/dev/stderr"; bad = 1; next }
      gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\\(dq/, "\"", line)
      gsub(/\\\(ti/, "~", line); gsub(/\\&/, "", line); gsub(/\\e/, "\\", line)
      if (line ~ /^\$ /) { started = 1; line = substr(line, 3) }
      else if (!started) { printf "%s:%d: an example that is not a shell session (no \"$ \")\n", page, NR > "/dev/stderr"; bad = 1; next }
      print line >> (file ".text")
    }
    END { exit bad }
  ' "$page"
}

# Prints the block as it runs here, or nothing when the whole block is left
# out; the reason goes to $3.
prepare_block() {
  local text=$1 runnable=$2 reason_file=$3
  : >"$reason_file"
  if grep -qE "^[[:space:]]*$marker .+" "$text"; then
    grep -oE "$marker .+" "$text" | head -1 | sed "s/^$marker //" >"$reason_file"
    return 0
  fi
  if grep -qE "${marker}[[:space:]]*\$" "$text"; then
    echo "a \"$marker\" without a reason" >"$reason_file"
    return 1
  fi
  # A command marked after its text is left out with its continuation lines.
  # $DOCS_DESTDIR is left for the block to expand when it runs.
  # shellcheck disable=SC2016
  awk -v marker="$marker" '
    skipping { skipping = ($0 ~ /\\$/); next }
    index($0, marker) > 0 { skipping = ($0 ~ /\\$/); next }
    { print }
  ' "$text" |
    sed -E -e 's/^([[:space:]]*)sudo /\1/' \
      -e 's/(^|[;&|(][[:space:]]*)cmake --install/\1DESTDIR="$DOCS_DESTDIR" cmake --install/' >"$runnable"
}

builds() { grep -qE '(^|[;&|([:space:]])(cmake (-S|--build)|cpack)( |$)' "$1"; }

ran_total=0
run_document() {
  local document=$1 splitter=$2 name scratch blocks ran=0
  name=$(basename "$document")
  scratch="$work/${name//[^A-Za-z0-9]/-}"
  blocks="$work/blocks/$(basename "$scratch")"
  mkdir -p "$blocks"
  make_scratch "$scratch"
  if ! $splitter "$blocks"; then
    fail "$name: the examples cannot be read"
    return
  fi
  local kind_file
  for kind_file in "$blocks"/*.kind; do
    [ -e "$kind_file" ] || continue
    local block=${kind_file%.kind} kind line where
    kind=$(cat "$kind_file")
    line=$(cat "$block.line")
    where="$name:$line"
    case "$kind" in
      text) continue ;;
      sh) ;;
      *)
        fail "$where: a code block marked \"$kind\": mark a shell example sh, anything else text"
        continue
        ;;
    esac
    if ! prepare_block "$block.text" "$block.sh" "$block.reason"; then
      fail "$where: $(cat "$block.reason")"
      continue
    fi
    if [ -s "$block.reason" ]; then
      echo "$where: not run: $(cat "$block.reason")"
      continue
    fi
    if builds "$block.sh" && [ "$build_sequences" != 1 ]; then
      echo "$where: not run in this configuration: it builds the programs again (the plain suite runs it)"
      continue
    fi
    local start=$SECONDS
    if (cd "$scratch" && DOCS_DESTDIR="$scratch/installed" bash -e -o pipefail "$block.sh") >"$block.log" 2>&1; then
      echo "$where: ran ($((SECONDS - start)) s)"
      ran=$((ran + 1))
    else
      fail "$where: the example fails:"
      sed 's/^/    | /' "$block.text" >&2
      echo "    its output:" >&2
      tail -n 40 "$block.log" | sed 's/^/    > /' >&2
      continue
    fi
    if grep -q 'cmake --install' "$block.sh"; then
      check_installed "$where" "$scratch/installed"
    fi
    if grep -qE '(^|[^[:alnum:]])cpack ' "$block.sh"; then
      check_package "$where" "$scratch"
    fi
  done
  # A document whose examples all vanished from the extraction proves nothing.
  if [ "$ran" -eq 0 ]; then
    fail "$name: no example ran"
  fi
  ran_total=$((ran_total + ran))
}

# What `cmake --install` put under the scratch folder: the programs, the
# translations and the documentation, and a dipwb-batch that runs.
check_installed() {
  local where=$1 root=$2 batch
  batch=$(find "$root" -path '*/bin/dipwb-batch' -type f | head -1)
  if [ -z "$batch" ]; then
    fail "$where: nothing installed a bin/dipwb-batch under $root"
    return
  fi
  local prefix=${batch%/bin/dipwb-batch} file
  for file in bin/dipwb share/doc/dipwb/README.md share/doc/dipwb/copyright share/dipwb/translations/dipwb_en.qm \
    share/man/man1/dipwb-batch.1.gz; do
    if [ ! -f "$prefix/$file" ] || [ -L "$prefix/$file" ]; then
      fail "$where: the install leaves out $file"
    fi
  done
  "$batch" --version | grep -q '^dipwb-batch ' || fail "$where: the installed dipwb-batch does not run"
}

# The Debian package holds the programs and the documentation under /usr.
check_package() {
  local where=$1 scratch=$2 package listing file
  package=$(find "$scratch" -name 'dipwb_*.deb' | head -1)
  if [ -z "$package" ]; then
    fail "$where: no dipwb_*.deb was made"
    return
  fi
  # Regular files only ("-rw-r--r--"), by their paths.
  listing=$(dpkg-deb -c "$package" | awk '/^-/ { print $NF }')
  for file in ./usr/bin/dipwb ./usr/bin/dipwb-batch ./usr/share/doc/dipwb/README.md ./usr/share/doc/dipwb/copyright; do
    grep -qxF "$file" <<<"$listing" || fail "$where: the package leaves out $file"
  done
}

run_document "$source_dir/README.md" split_readme
for page in "$source_dir"/packaging/*.1.in; do
  # A page without examples has nothing to run.
  grep -q '^\.EX' "$page" || continue
  run_document "$page" "split_manual $page"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures documented example(s) or check(s) failed" >&2
  exit 1
fi
echo "$ran_total documented example(s) ran as written"
rm -rf "$work"
