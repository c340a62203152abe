#!/usr/bin/env bash
# Remakes samples/us-counties-unemployment-2009.csv from the unemployment.tsv
# of the npm package vega-datasets (BSD-3-Clause): the U.S. Bureau of Labor
# Statistics' Local Area Unemployment Statistics for U.S. counties, about
# 2009, a U.S. Government work. The rate is the share of the labour force
# unemployed, as published (0.097 is 9.7 %). The county's FIPS code gets back
# the leading zero the source leaves out, so that it joins the counties'
# five-digit ids.
# Usage: tools/samples/unemployment.sh [vega-datasets folder]
# Without a folder, vega-datasets is installed into a temporary folder with
# npm (Debian package: npm).
set -euo pipefail
cd "$(dirname "$0")/../.."

datasets=${1:-}
if [ -z "$datasets" ]; then
  . tools/npmpackage.sh
  npmpackage vega-datasets@3.3.1
  datasets=$npmfolder
fi

out=samples/us-counties-unemployment-2009.csv
awk -F'\t' 'BEGIN { OFS = "," }
  NR == 1 { if ($1 != "id" || $2 != "rate") { print "unexpected header" > "/dev/stderr"; exit 1 }
            print "fips", "rate"; next }
  $1 !~ /^[0-9]+$/ || $2 !~ /^[0-9]*\.[0-9]+$/ { print "bad line " NR > "/dev/stderr"; exit 1 }
  { rate = $2; if (rate ~ /^\./) rate = "0" rate; printf "%05d,%s\n", $1, rate }' \
  "$datasets/data/unemployment.tsv" > "$out"
echo "$out: $(($(wc -l < "$out") - 1)) counties"
