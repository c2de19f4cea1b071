#!/usr/bin/env bash
# The user manual the build prints: a PDF whose text holds the title and the
# heading of each chapter on a line of its own, and the pictures of the windows.
# Usage: ManualTest.sh MANUAL.pdf
set -euo pipefail
pdf=$1
export LC_ALL=C.UTF-8

# Each chapter starts a page: its heading follows a form feed.
text=$(pdftotext -enc UTF-8 "$pdf" - | tr -d '\f')
status=0
for heading in \
  "Руководство пользователя" \
  "Первый расчет шаг за шагом" \
  "Кодификатор материалов" \
  "Программа командной строки" \
  "Файлы программы" \
  "Справка и сведения о программе"; do
  if ! grep -Fxq -- "$heading" <<<"$text"; then
    echo "the manual has no heading \"$heading\""
    status=1
  fi
done

title=$(pdfinfo "$pdf" | sed -n 's/^Title: *//p')
if [ "$title" != "Расчет жестких дорожных одежд по МР 21.03-99" ]; then
  echo "the manual's title is \"$title\""
  status=1
fi

# Every picture the source names is in the PDF.
pictures=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
if [ "$pictures" -lt 21 ]; then
  echo "the manual holds $pictures pictures, fewer than the 21 of its source"
  status=1
fi
exit $status
