#!/bin/sh
# Writes the man page of vandrel-cli with help2man: its --help, and a
# COMMANDS section made of each command's own --help, so that the page always
# says what the program says.
# Usage: packaging/cli-man-page.sh HELP2MAN VANDREL-CLI VERSION OUTPUT
set -eu
help2man=$1
cli=$2
version=$3
output=$4
include=$output.include
# The page is English, whatever the language of the machine building it.
export VANDREL_LANG=en

# Help text as roff: backslashes and hyphens escaped, each line behind a
# zero-width \& so that none starts with a dot; "  name   description" rows
# as tagged paragraphs.
as_roff() {
  sed 's/\\/\\e/g; s/-/\\-/g; t escaped; :escaped
       s/^  \([^ ].*[^ ]\)   *\([^ ].*\)$/.TP\n\\\&\1\n\\\&\2/; t; s/^/\\\&/'
}

{
  echo "[COMMANDS]"
  "$cli" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' | while read -r command; do
    printf '.SS "vandrel-cli %s"\n' "$command"
    "$cli" "$command" --help >"$include.command"
    # The command's description and usage line, then its options.
    sed -n '1p' "$include.command" | as_roff
    echo .br
    sed -n '2p' "$include.command" | as_roff
    sed -n '/^Options:/,/^$/{/^  /p}' "$include.command" | as_roff
  done
} >"$include"
"$help2man" --no-info --version-string="$version" \
  --name="import Firefox Session Manager sessions into Chrome's Session Buddy" \
  --include="$include" --output="$output" "$cli"
rm -f "$include" "$include.command"
