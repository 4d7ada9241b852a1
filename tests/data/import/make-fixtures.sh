#!/usr/bin/env bash
# Writes the import fixtures of this folder again: LibreOffice Writer (headless) opens each
# flat ODF source in sources/ and saves it as Word (.docx) and Rich Text (.rtf). Needs
# soffice on the PATH (Debian: libreoffice-writer-nogui); the tests need only the results.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
convert() { # format, sources...
    local format=$1
    shift
    for name in "$@"; do
        soffice -env:UserInstallation="file://$profile" --headless --convert-to "$format" \
            --outdir "$here" "$here/sources/$name.fodt" >/dev/null
    done
}
convert docx formatting charsets symbols dropcap trackedmove
convert rtf formatting charsets symbols picture
