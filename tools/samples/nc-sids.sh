#!/usr/bin/env bash
# Remakes samples/nc-sids.gpkg from the sids shapefile of spData (CC0), as
# Debian's r-cran-spdata installs it: the 100 North Carolina counties with
# their FIPS code, name, and the births, sudden infant deaths and non-white
# births of 1974-78 and 1979-84. The shapefile has no .prj; its coordinates
# are longitude and latitude on NAD27. The sample holds them in the
# Conus Albers equal-area projection (EPSG:5070), the counts as integers.
# Usage: tools/samples/nc-sids.sh [sids.shp]
# Needs r-cran-spdata and ogr2ogr (gdal-bin): apt-get install r-cran-spdata gdal-bin
set -euo pipefail
cd "$(dirname "$0")/../.."

source=${1:-/usr/lib/R/site-library/spData/shapes/sids.shp}
if [ ! -f "$source" ]; then
  echo "$source not found: install r-cran-spdata" >&2
  exit 1
fi

out=samples/nc-sids.gpkg
rm -f "$out"
counts=""
for f in BIR74 SID74 NWBIR74 BIR79 SID79 NWBIR79; do
  counts="$counts, CAST($f AS integer) AS $f"
done
ogr2ogr -f GPKG "$out" "$source" -nln nc_sids -nlt MULTIPOLYGON \
  -sql "SELECT FIPS, NAME$counts FROM sids" \
  -s_srs EPSG:4267 -t_srs EPSG:5070 -lco SPATIAL_INDEX=NO
echo "$out: $(ogrinfo -ro -so "$out" nc_sids | grep -c 'Integer') count fields," \
  "$(ogrinfo -ro -so "$out" nc_sids | sed -n 's/^Feature Count: //p') counties"
