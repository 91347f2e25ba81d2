#pragma once

// The client library's handle of an attachment, transaction or statement (FB_API_HANDLE of a
// 64-bit build). Declared here so that headers outside the access layer need not include the
// library's own header; the sources that do check that both agree.
using TFbHandle = unsigned int;

// A blob id as the client library declares it.
struct GDS_QUAD_t;
