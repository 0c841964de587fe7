#!/usr/bin/env bash
# Writes the elevation land list: the name (N47E008 style) of every 1x1 degree
# cell that holds any land, one name a line, sorted.
#
# Source: the full-resolution GSHHG shorelines through GMT (Debian packages
# `gmt` and `gmt-gshhg`). A cell holds land when a shoreline of any level
# (sea coast, lake shore, island in a lake, pond shore) passes through it, or
# when its centre lies on land with no shoreline in the cell at all.
#
# Usage: scripts/make_hgt_land.sh [OUTPUT]   (default: resources/hgt_land)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-resources/hgt_land}")
command -v gmt >/dev/null || { echo "gmt is not installed (apt-get install gmt gmt-gshhg)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
cd "$work"  # GMT leaves its history file in the current folder

# Cell centres that lie on land (lakes count as water, islands in them as land).
gmt grdlandmask -Rd -I1 -r -Df -A0 -N0/1/0/1/0 -G"$work/mask.nc"
gmt grd2xyz "$work/mask.nc" >"$work/centres.txt"

# Every shoreline vertex, segments separated by ">" lines.
gmt coast -Rd -Df -A0 -W -M >"$work/shores.txt"

awk '
function cell(lon, lat,    x, y) {
    x = int(lon); if (x > lon) x--          # floor
    y = int(lat); if (y > lat) y--
    if (x >= 180) x -= 360
    if (x < -180) x += 360
    if (y > 89) y = 89
    if (y < -90) y = -90
    land[(y < 0 ? "S" : "N") sprintf("%02d", y < 0 ? -y : y) (x < 0 ? "W" : "E") sprintf("%03d", x < 0 ? -x : x)] = 1
}
FNR == 1 { file++ }
file == 1 { if ($3 == 1) cell($1, $2); next }
/^>/ { have = 0; next }
{
    lon = $1 + 0; lat = $2 + 0
    if (have) {
        dx = lon - plon; dy = lat - plat
        # Across the date line the step is the short way round.
        if (dx > 180) dx -= 360
        if (dx < -180) dx += 360
        d = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy) ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy)
        # Points every 0.01 degree between the vertices: a straight shore that
        # crosses a cell corner between two far vertices marks that cell too.
        n = int(d / 0.01) + 1
        for (i = 1; i < n; i++) cell(plon + dx * i / n, plat + dy * i / n)
    }
    cell(lon, lat)
    plon = lon; plat = lat; have = 1
}
END { for (k in land) print k }
' "$work/centres.txt" "$work/shores.txt" | sort >"$work/hgt_land"

mv "$work/hgt_land" "$out"
echo "$(wc -l <"$out") land cells written to $out"
