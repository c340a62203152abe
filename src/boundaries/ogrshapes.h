#pragma once
// OGR geometries turned into the plain features of boundaries.h, and the
// projection a layer is drawn through. Internal to the boundaries library.

#include "boundaries/boundaries.h"

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <memory>
#include <string>

namespace morvik {

enum class Shape { Empty, Polygonal, Punctal, Other };

Shape shapeof(const OGRGeometry* g);

// Why a polygonal geometry is not valid (GEOS's words), or empty when it is
// or when GDAL was built without GEOS.
std::string invalidreason(const OGRGeometry& g);

BoundaryFeature polygonfeature(const OGRGeometry& g);
BoundaryFeature pointfeature(const OGRGeometry& g);

BoundingBox envelopeof(const OGRGeometry& g);

struct TransformDeleter {
    void operator()(OGRCoordinateTransformation* ct) const {
        OGRCoordinateTransformation::DestroyCT(ct);
    }
};
using Transform = std::unique_ptr<OGRCoordinateTransformation, TransformDeleter>;

struct Projector {
    Placement placement = Placement::AsItStands;
    Transform transform; // set only for EqualArea
    std::string definition;
};

// Longitude and latitude (within range) go through a Lambert azimuthal
// equal-area projection centred on the extent; anything else as it stands.
Projector projectorfor(const OGRSpatialReference* srs, const BoundingBox& extent);

} // namespace morvik
