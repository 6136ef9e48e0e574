// Keeping and writing the generated pictures.
#include "ArtBook.h"

#include <set>
#include <stdexcept>

#include "PngWriter.h"

// The id leads the name, so pictures that share a name in one folder still get files of their own
// as long as their ids differ.
std::string ArtPicture::FileName() const
{
    return std::to_string(id) + "_" + name + ".png";
}

void ArtBook::Add(unsigned id, const std::string& name, Image8 image, std::optional<std::uint32_t> key,
                  const std::string& folder, bool onSheet)
{
    ArtPicture p;
    p.id = id;
    p.name = name;
    p.folder = folder;
    // Encoding has to come before the move below, which hands the pixels to the record and leaves
    // nothing here to encode.
    p.png = EncodePng(image);
    p.image = std::move(image);
    p.key = key;
    p.onSheet = onSheet;
    m_pictures.push_back(std::move(p));
}

void ArtBook::AddTranslucent(unsigned id, const std::string& name, const Picture& picture, Rgb sheet,
                             const std::string& folder, bool onSheet)
{
    ArtPicture p;
    p.id = id;
    p.name = name;
    p.folder = folder;
    p.png = EncodeRgbaPng(picture.width, picture.height, picture.Rgba());
    // This flattened copy is for previews only, as the file keeps its translucency; the key stays
    // unset, so the preview is drawn whole.
    p.image = picture.Over(sheet);
    p.onSheet = onSheet;
    m_pictures.push_back(std::move(p));
}

void ArtBook::AddEncoded(unsigned id, const std::string& name, Image8 image, std::vector<unsigned char> png,
                         const std::string& folder)
{
    ArtPicture p;
    p.id = id;
    p.name = name;
    p.folder = folder;
    p.image = std::move(image);
    p.png = std::move(png);
    m_pictures.push_back(std::move(p));
}

// Ids repeat between folders, so both must match; of duplicates the one added first wins. The
// reference points into the vector, so a later add can invalidate it.
const ArtPicture& ArtBook::Get(unsigned id, const std::string& folder) const
{
    for (const ArtPicture& p : m_pictures)
        if (p.id == id && p.folder == folder) return p;
    throw std::runtime_error("no picture " + std::to_string(id));
}

void ArtBook::WriteAll(const std::filesystem::path& resDir) const
{
    std::set<std::string> folders;
    for (const ArtPicture& p : m_pictures) folders.insert(p.folder);
    // Old files go first, so a renamed picture leaves no stale copy behind.
    for (const std::string& f : folders) {
        std::filesystem::path dir = resDir / f;
        if (!std::filesystem::exists(dir)) continue;
        // Subfolders are not entered: clearing "icon" leaves "icon/sizes" alone unless that folder
        // has pictures too. Files with other extensions stay.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() == ".png") std::filesystem::remove(entry.path());
    }
    for (const ArtPicture& p : m_pictures) WriteFile(resDir / p.folder / p.FileName(), p.png);
}
