#pragma once

// The client library's own header, for the sources of the access layer only: no header that
// code outside client/fb includes may include this one.
#include "fb/FbHandle.h"

#include <ibase.h>

#include <cstdint>
#include <type_traits>

static_assert(std::is_same_v<TFbHandle, FB_API_HANDLE>, "TFbHandle must be the library's handle type");
static_assert(std::is_same_v<ISC_STATUS, intptr_t>, "the status vector must be intptr_t");
static_assert(std::is_same_v<ISC_QUAD, GDS_QUAD_t>, "a blob id must be GDS_QUAD_t");

// A descriptor area; the statement keeps it as an opaque type in its header.
struct TFbSqlda : XSQLDA
{
};
