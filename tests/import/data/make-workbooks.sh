#!/usr/bin/env bash
# Makes the workbooks the import tests read, with LibreOffice as the writer: a product sheet as a
# clerk fills it in, in both formats. The code and barcode columns are text, so "00123" keeps its zeros.
set -euo pipefail
cd "$(dirname "$0")"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for target in 'xls:MS Excel 97' 'xlsx:Calc MS Excel 2007 XML'; do
  soffice -env:UserInstallation=file://"$profile" --headless --infilter='CSV:44,34,76,1,2/2/3/2' \
    --convert-to "$target" products.csv --outdir .
done
