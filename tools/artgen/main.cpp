// corvalen-artgen: draws every picture of Corvalen, synthesises its sounds and writes the
// help document and the contact sheet. Running it again gives byte-identical files.
//
//   cmake -S . -B build-art -DCORVALEN_BUILD_ARTGEN=ON
//   cmake --build build-art --target corvalen-artgen
//   build-art/tools/artgen/corvalen-artgen <repo>
//
// It writes res/png, res/bitmap, res/icon (and res/icon/sizes), res/wave,
// res/help/Corvalenhelp.htm and docs/art.png under <repo> (default: the current directory).
// With `--preview DIR` after the repo it also writes the screen mock-ups, one PNG each, to DIR.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "ArtBook.h"
#include "PngWriter.h"
#include "Pictures.h"
#include "SoundSynth.h"
#include "TextRenderer.h"

int main(int argc, char** argv)
{
    try {
        std::filesystem::path repo = argc > 1 ? argv[1] : ".";
        if (!std::filesystem::exists(repo / "res")) {
            std::fprintf(stderr, "corvalen-artgen: %s has no res/ folder\n", repo.c_str());
            return 2;
        }
        TextRenderer text;
        ArtBook book;
        DrawShapes(book);
        DrawExplosions(book);
        DrawMarkers(book);
        DrawFrame(book, text);
        DrawGameOver(book, text);
        DrawControls(book, text);
        DrawAboutPanel(book, text);
        DrawHighScoreScreen(book, text);
        DrawFont(book, text);
        DrawEmblemAndIcon(book);
        DrawNameEntry(book, text);
        book.WriteAll(repo / "res");

        std::filesystem::path waves = repo / "res" / "wave";
        if (std::filesystem::exists(waves))
            for (const auto& entry : std::filesystem::directory_iterator(waves))
                if (entry.path().extension() == ".wav") std::filesystem::remove(entry.path());
        for (const SoundEffect& s : SynthesiseSounds())
            WriteWave(waves / (std::to_string(s.id) + "_" + s.name + ".wav"), s.samples);

        WriteFile(repo / "res" / "help" / "Corvalenhelp.htm", HelpDocument(book));
        WriteFile(repo / "docs" / "art.png", EncodePng(ContactSheet(book, text)));
        if (argc > 3 && std::string(argv[2]) == "--preview") {
            for (int k = 0; k <= static_cast<int>(Scene::Bonus); ++k)
                WriteFile(std::filesystem::path(argv[3]) / ("screen_" + std::to_string(k) + ".png"),
                          EncodePng(ScreenMockup(book, static_cast<Scene>(k))));
        }
        std::printf("wrote %zu pictures, 6 sounds, the help document and docs/art.png\n", book.Pictures().size());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvalen-artgen: %s\n", e.what());
        return 1;
    }
}
