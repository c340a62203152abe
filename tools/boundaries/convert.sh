#!/usr/bin/env bash
# Remakes samples/us-states.geojson and samples/us-counties.geojson from the
# U.S. Census Bureau cartographic boundaries (2017) as the us-atlas npm
# package holds them: TopoJSON in an Albers composite with Alaska and Hawaii
# inset, 975 x 610 pixels with y growing downward. The samples keep the
# states' and counties' id (FIPS code) and name, in the same pixels with y
# growing upward, repaired where simplifying made a ring cross itself.
# Simplifying the projected counties collapsed small ones (independent cities
# of Virginia) to nothing; those are taken from the longitude-and-latitude
# counties of the same package, which kept more of them, and projected as the
# lower 48 states were (d3's Albers USA: scale 1300, 975 x 610). Falls Church
# (51610) is missing from both files; the script says which stay empty.
# Usage: tools/boundaries/convert.sh [us-atlas folder]
# Without a folder, us-atlas is installed into a temporary folder with npm.
# Needs ogr2ogr (gdal-bin).
set -euo pipefail
cd "$(dirname "$0")/../.."

atlas=${1:-}
if [ -z "$atlas" ]; then
  . tools/npmpackage.sh
  npmpackage us-atlas@3.0.1
  atlas=$npmfolder
fi

# source file, layer, output
convert() {
  rm -f "$3"
  ogr2ogr -f GeoJSON "$3" "$atlas/$1" "$2" -nln "$2" -select id,name -makevalid \
    -ct '+proj=pipeline +step +proj=affine +s22=-1' \
    -lco RFC7946=NO -lco COORDINATE_PRECISION=3
  echo "$3: $(grep -c '"type": "Feature"' "$3") features, $(du -k "$3" | cut -f1) KB"
}

# d3.geoAlbersUsa's lower 48 at scale 1300, translated to (487.5, 305), y
# growing upward: the sphere's Albers with parallels 29.5 and 45.5 about
# 96 W, its centre (96.6 W, 38.7 N) moved to (487.5, -305).
lower48='+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
 +step +proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=0 +lon_0=-96 +R=1
 +step +proj=affine +s11=1300 +s22=1300 +xoff=498.0219282396789 +yoff=-1145.0111595272786'

# Gives each feature of $1 that has no shape the shape of the same county
# in the longitude-and-latitude file, where it has one.
mend() {
  local empty ids patch
  empty=$(grep '"coordinates": \[ \]' "$1" | sed -n 's/.*"id": "\([0-9]*\)".*/\1/p' | tr '\n' ' ')
  [ -n "$empty" ] || return 0
  ids=$(for id in $empty; do case $id in 02*|15*) ;; *) printf "'%s'," "$id" ;; esac; done)
  patch=$(mktemp --suffix=.geojson)
  rm -f "$patch"
  ogr2ogr -f GeoJSON "$patch" "$atlas/counties-10m.json" counties -select id,name -makevalid \
    -where "id IN (${ids%,})" -ct "$lower48" -lco RFC7946=NO -lco COORDINATE_PRECISION=3
  awk 'NR == FNR { if (match($0, /"id": "[0-9]+"/) && $0 !~ /"coordinates": \[ \]/)
                     shape[substr($0, RSTART, RLENGTH)] = $0; next }
       match($0, /"id": "[0-9]+"/) && $0 ~ /"coordinates": \[ \]/ {
         key = substr($0, RSTART, RLENGTH)
         if (key in shape) { line = shape[key]; sub(/,?$/, "", line)
                             print line ($0 ~ /,$/ ? "," : ""); next } }
       { print }' "$patch" "$1" > "$1.new"
  mv "$1.new" "$1"
  rm -f "$patch"
  echo "$1: without a shape still: $(grep '"coordinates": \[ \]' "$1" |
    sed -n 's/.*"id": "\([0-9]*\)", "name": "\([^"]*\)".*/\1 \2/p' | tr '\n' ';')"
}

convert states-albers-10m.json states samples/us-states.geojson
convert counties-albers-10m.json counties samples/us-counties.geojson
mend samples/us-counties.geojson
