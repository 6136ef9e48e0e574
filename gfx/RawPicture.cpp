/*
 * Packs pixels and optional opacity into a small byte format and unpacks it again. The encoder
 * splits colour and opacity into two planes, tries them in runs, and keeps the runs only when they
 * come out shorter, which a flag records. The decoder expands runs into the same layout as the
 * plain form, so a single loop reads both. PutRuns and GetRuns mirror each other and must change
 * together.
 */
#include "gfx/RawPicture.h"

#include <algorithm>

namespace {

// Shifting makes the bytes independent of the machine's own order: 240 is written as F0 00 00 00.
void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// The caller must have checked that four bytes are there. Each is widened before its shift, so a
// high top byte cannot overflow an int.
std::uint32_t GetLittleEndian(const unsigned char* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Control bytes 0 to 127 hold the literal length less one, so 127 stands for 128 pixels.
constexpr std::size_t kLongestLiteral = 128;
constexpr std::size_t kShortestRun = 2;
// The largest control byte, 255, less 126. The shortest run, 2, gives 128, the first value that is
// not a literal.
constexpr std::size_t kLongestRun = 129;

// `plane` (pixels of `unit` bytes) in runs, appended to `out`.
void PutRuns(std::vector<unsigned char>& out, std::span<const unsigned char> plane, std::size_t unit)
{
    const std::size_t count = plane.size() / unit;
    const auto same = [&](std::size_t a, std::size_t b) {
        return std::equal(plane.begin() + a * unit, plane.begin() + (a + 1) * unit, plane.begin() + b * unit);
    };
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < kLongestRun && same(i, i + run)) ++run;
        if (run >= kShortestRun) {
            // Five equal pixels give 131, followed by that pixel once.
            out.push_back(static_cast<unsigned char>(run + 126));
            out.insert(out.end(), plane.begin() + i * unit, plane.begin() + (i + 1) * unit);
            i += run;
            continue;
        }
        // Pixels as they are, up to the next pair that starts a run.
        std::size_t literal = 1;
        // The last pixel has no neighbour to pair with and is always taken. Pixels A B C C give
        // control 1 with A and B, then control 128 with C.
        while (i + literal < count && literal < kLongestLiteral &&
               !(i + literal + 1 < count && same(i + literal, i + literal + 1))) {
            ++literal;
        }
        out.push_back(static_cast<unsigned char>(literal - 1));
        out.insert(out.end(), plane.begin() + i * unit, plane.begin() + (i + literal) * unit);
        i += literal;
    }
}

// Reads the runs of a plane of `out.size() / unit` pixels from `in` (advanced past them);
// false unless they fill it exactly.
bool GetRuns(std::span<const unsigned char>& in, std::span<unsigned char> out, std::size_t unit)
{
    std::size_t at = 0;
    while (at < out.size()) {
        if (in.empty()) return false;
        const unsigned char control = in.front();
        in = in.subspan(1);
        if (control < 128) {
            const std::size_t bytes = (std::size_t{control} + 1) * unit;
            // Tested before copying, against both the input left and the room left. `at` never
            // passes the end of `out`, so the subtraction cannot wrap.
            if (in.size() < bytes || out.size() - at < bytes) return false;
            std::copy_n(in.begin(), bytes, out.begin() + at);
            in = in.subspan(bytes);
            at += bytes;
        } else {
            const std::size_t run = std::size_t{control} - 126;
            // A run that would cross the end of its plane is refused, not cut short.
            if (in.size() < unit || out.size() - at < run * unit) return false;
            for (std::size_t k = 0; k < run; ++k, at += unit) std::copy_n(in.begin(), unit, out.begin() + at);
            in = in.subspan(unit);
        }
    }
    return true;
}

}  // namespace

bool IsRawPicture(std::span<const unsigned char> data)
{
    // The size test comes first, so that data shorter than the magic is not read past its end.
    return data.size() >= sizeof kRawPictureMagic && std::equal(std::begin(kRawPictureMagic), std::end(kRawPictureMagic), data.begin());
}

std::vector<unsigned char> EncodeRawPicture(int width, int height, std::span<const std::uint32_t> pixels,
                                            std::span<const std::uint8_t> alpha)
{
    // False for an empty `alpha` too, so an opaque picture needs no plane of 255s from the caller.
    const bool hasAlpha = std::any_of(alpha.begin(), alpha.end(), [](std::uint8_t a) { return a != 255; });
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.size() * 3);
    for (const std::uint32_t pixel : pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    std::vector<unsigned char> runs;
    PutRuns(runs, rgb, 3);
    // Coded apart from the colours, so no run spans both planes and the decoder can fill them one
    // after the other.
    if (hasAlpha) PutRuns(runs, alpha, 1);
    const std::size_t plainBytes = rgb.size() + (hasAlpha ? alpha.size() : 0);
    // On a tie the plain form wins, as it needs no expanding.
    const bool inRuns = runs.size() < plainBytes;

    std::vector<unsigned char> out(std::begin(kRawPictureMagic), std::end(kRawPictureMagic));
    PutLittleEndian(out, static_cast<std::uint32_t>(width));
    PutLittleEndian(out, static_cast<std::uint32_t>(height));
    // The run flag covers both planes together; one cannot be plain and the other in runs.
    out.push_back(static_cast<unsigned char>((hasAlpha ? kRawPictureHasAlpha : 0) | (inRuns ? kRawPictureRuns : 0)));
    if (inRuns) {
        out.insert(out.end(), runs.begin(), runs.end());
    } else {
        out.insert(out.end(), rgb.begin(), rgb.end());
        if (hasAlpha) out.insert(out.end(), alpha.begin(), alpha.end());
    }
    return out;
}

bool DecodeRawPicture(std::span<const unsigned char> data, int maxDimension, int& width, int& height,
                      std::vector<std::uint32_t>& pixels, std::vector<std::uint8_t>* alpha)
{
    width = 0;
    height = 0;
    pixels.clear();
    if (alpha != nullptr) alpha->clear();
    // The magic alone proves only 4 bytes, while the reads below need all 13 of the header.
    if (!IsRawPicture(data) || data.size() < kRawPictureHeaderBytes) return false;
    const std::uint32_t w = GetLittleEndian(data.data() + 4);
    const std::uint32_t h = GetLittleEndian(data.data() + 8);
    const unsigned char flags = data[12];
    const auto limit = static_cast<std::uint32_t>(maxDimension);
    // Compared unsigned, so a side of 0x80000000 is too large rather than negative. Unknown flag
    // bits are refused, since they could change the layout.
    if (w == 0 || h == 0 || w > limit || h > limit || (flags & ~(kRawPictureHasAlpha | kRawPictureRuns)) != 0) {
        return false;
    }
    const bool hasAlpha = (flags & kRawPictureHasAlpha) != 0;
    const std::size_t count = std::size_t{w} * h;
    std::span<const unsigned char> body = data.subspan(kRawPictureHeaderBytes);
    std::vector<unsigned char> planes;
    if ((flags & kRawPictureRuns) != 0) {
        planes.resize(count * (hasAlpha ? 4 : 3));
        const std::span<unsigned char> all(planes);
        // Moves `body` past the colour runs, so the next call starts at the opacity runs.
        if (!GetRuns(body, all.first(count * 3), 3)) return false;
        if (hasAlpha && !GetRuns(body, all.subspan(count * 3), 1)) return false;
        if (!body.empty()) return false;
        // `planes` is declared outside this block because `body` views it until the end of the
        // function.
        body = planes;
    } else if (body.size() != count * (hasAlpha ? 4 : 3)) {
        return false;
    }

    const unsigned char* rgb = body.data();
    pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i, rgb += 3) {
        pixels[i] = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
    }
    if (alpha != nullptr) {
        if (hasAlpha) {
            // The loop above has moved `rgb` past count * 3 bytes, to the first opacity byte.
            alpha->assign(rgb, rgb + count);
        } else {
            alpha->assign(count, 255);
        }
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
