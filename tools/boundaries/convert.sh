#!/usr/bin/env bash
# Remakes samples/us-states.geojson and samples/us-counties.geojson from the
# U.S. Census Bureau cartographic boundaries (2017) as the us-atlas npm
# package holds them: TopoJSON in an Albers composite with Alaska and Hawaii
# inset, 975 x 610 pixels with y growing downward. The samples keep the
# states' and counties' id (FIPS code) and name, in the same pixels with y
# growing upward, repaired where simplifying made a ring cross itself.
# Usage: tools/boundaries/convert.sh [us-atlas folder]
# Without a folder, us-atlas is installed into a temporary folder with npm.
# Needs ogr2ogr (gdal-bin).
set -euo pipefail
cd "$(dirname "$0")/../.."

atlas=${1:-}
if [ -z "$atlas" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  npm install --prefix "$tmp" --no-save --no-audit --no-fund --silent us-atlas@3.0.1
  atlas=$tmp/node_modules/us-atlas
fi

# source file, layer, output
convert() {
  rm -f "$3"
  ogr2ogr -f GeoJSON "$3" "$atlas/$1" "$2" -nln "$2" -select id,name -makevalid \
    -ct '+proj=pipeline +step +proj=affine +s22=-1' \
    -lco RFC7946=NO -lco COORDINATE_PRECISION=3
  echo "$3: $(grep -c '"type": "Feature"' "$3") features, $(du -k "$3" | cut -f1) KB"
}

convert states-albers-10m.json states samples/us-states.geojson
convert counties-albers-10m.json counties samples/us-counties.geojson
