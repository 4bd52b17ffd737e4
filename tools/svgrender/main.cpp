// svgrender: renders an SVG source into the picture files the game loads.
//
//   svgrender SOURCE.svg OUTPUT WIDTH HEIGHT [frames=N] [quality=Q] [mask=0] [NAME=VALUE...]
//
// The source is first expanded as a template (SvgTemplate.h): ${...} fields
// see the values given on the command line and, for each frame, `frame`
// (0 to N-1), `frames` (N), `t` (frame / N, 0 up to 1, for cycles), `width`
// and `height`. With frames=N, OUTPUT holds one '#' that becomes the frame
// number, so a walk cycle of eight frames is one source:
//
//   svgrender walk.svg res/images/walk#.png 40 40 frames=8
//
// The document is scaled into WIDTH x HEIGHT by its viewBox. An OUTPUT that
// ends in ".png" is RGBA; one that ends in ".jpg" is a JPEG of the colour
// (quality Q, 90 unless given) plus the grey alpha mask "_<name>.png" beside
// it, the pair the engine joins back into one picture; mask=0 leaves the mask
// out for an opaque picture (a backdrop), which the engine then draws
// without blending. Only the pixels are
// stored, so the same source gives the same bytes on every run.
#include "ImageFiles.h"
#include "SvgTemplate.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "svgrender: %s\n", message.c_str());
    return 1;
}

bool parseInt(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Renders one expanded document; answers the RGBA pixels, not premultiplied.
bool render(
    const std::string& svg, int width, int height, std::vector<unsigned char>& rgba, std::string& error)
{
    GError* gerror = nullptr;
    RsvgHandle* handle
        = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle) {
        error = gerror ? gerror->message : "not an SVG document";
        if (gerror)
            g_error_free(gerror);
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport = { 0.0, 0.0, static_cast<double>(width), static_cast<double>(height) };
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    if (!drawn) {
        error = gerror ? gerror->message : "cannot render the document";
        if (gerror)
            g_error_free(gerror);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (drawn) {
        // Cairo keeps native-endian premultiplied ARGB words.
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = data + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
                const unsigned a = pixel >> 24;
                unsigned char* out = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                if (a == 0)
                    continue;
                const unsigned channel[3] = { (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff };
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<unsigned char>((channel[c] * 255 + a / 2) / a);
                out[3] = static_cast<unsigned char>(a);
            }
        }
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return drawn;
}

bool endsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr,
            "usage: svgrender SOURCE.svg OUTPUT WIDTH HEIGHT [frames=N] [quality=Q] [NAME=VALUE...]\n");
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string output = argv[2];
    int width = 0;
    int height = 0;
    if (!parseInt(argv[3], 1, 4096, width) || !parseInt(argv[4], 1, 4096, height))
        return fail("the size must be 1 to 4096 pixels each way");
    const bool jpeg = endsWith(output, ".jpg");
    if (!jpeg && !endsWith(output, ".png"))
        return fail(output + ": the output must end in .png or .jpg");

    int frames = 0;
    int quality = 90;
    bool withMask = true;
    std::map<std::string, std::string> values;
    for (int i = 5; i < argc; ++i) {
        const char* eq = std::strchr(argv[i], '=');
        if (!eq || eq == argv[i])
            return fail(std::string("expected NAME=VALUE, not '") + argv[i] + "'");
        const std::string name(argv[i], static_cast<size_t>(eq - argv[i]));
        if (name == "frames") {
            if (!parseInt(eq + 1, 1, 1000, frames))
                return fail("frames must be 1 to 1000");
        } else if (name == "mask") {
            if (std::strcmp(eq + 1, "0") != 0 && std::strcmp(eq + 1, "1") != 0)
                return fail("mask must be 0 or 1");
            withMask = eq[1] == '1';
        } else if (name == "quality") {
            if (!parseInt(eq + 1, 1, 100, quality))
                return fail("quality must be 1 to 100");
        } else {
            values[name] = eq + 1;
        }
    }
    const size_t hash = output.find('#');
    if (frames > 0 && (hash == std::string::npos || output.find('#', hash + 1) != std::string::npos))
        return fail(output + ": with frames the output needs one '#' for the frame number");
    if (frames == 0 && hash != std::string::npos)
        return fail(output + ": a '#' in the output needs frames=N");

    std::string source;
    if (!toolfiles::readBytes(sourcePath, source))
        return fail("cannot read " + sourcePath);

    values["width"] = std::to_string(width);
    values["height"] = std::to_string(height);
    values["frames"] = std::to_string(frames > 0 ? frames : 1);
    for (int frame = 0; frame < (frames > 0 ? frames : 1); ++frame) {
        values["frame"] = std::to_string(frame);
        char phase[32];
        std::snprintf(phase, sizeof phase, "%.9g", static_cast<double>(frame) / (frames > 0 ? frames : 1));
        values["t"] = phase;
        std::string svg;
        std::string error;
        if (!svgrender::expandTemplate(source, values, svg, error))
            return fail(sourcePath + ": " + error);
        std::vector<unsigned char> rgba;
        if (!render(svg, width, height, rgba, error))
            return fail(sourcePath + ": " + error);

        std::string path = output;
        if (frames > 0)
            path.replace(hash, 1, std::to_string(frame));
        if (!jpeg) {
            if (!toolfiles::writePngRgba(path, width, height, rgba))
                return fail("cannot write " + path);
            continue;
        }
        if (!toolfiles::writeJpeg(path, width, height, rgba, quality))
            return fail("cannot write " + path);
        if (!withMask)
            continue;
        std::vector<unsigned char> mask(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = rgba[i * 4 + 3];
        const std::string maskPath = toolfiles::maskPathOf(path);
        if (!toolfiles::writePngGrey(maskPath, width, height, mask))
            return fail("cannot write " + maskPath);
    }
    return 0;
}
