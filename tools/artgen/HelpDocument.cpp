// The players' help document: one HTML file with its pictures inline.
#include <string>

#include "PngWriter.h"
#include "Pictures.h"

namespace {

// Builds the players' help page as one self-contained HTML string. HelpDocument appends the
// sections to a string in reading order, and wherever a picture is wanted it draws one from the
// ArtBook, through ScreenMockup or BoardSnippet. Img encodes that picture as PNG, and Base64 turns
// the bytes into text for a data URI, so the page needs no picture files beside it. The rules,
// scores and times are plain prose that nothing here computes, so they must be edited by hand when
// the game changes.
std::string Base64(const std::vector<unsigned char>& bytes)
{
    // The position of a character is the 6-bit value it stands for, so the order must not change.
    static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for vectors shorter than two
    // bytes. The loop leaves i at the first byte that is not part of a full group of three.
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make 24 bits, read off as four 6-bit digits from the top. Bytes 1, 2, 3 give
        // 0x010203, digits 0, 16, 8, 3, and so the text AQID.
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int k = 18; k >= 0; k -= 6) out += digits[(v >> k) & 63];
    }
    // One byte left over: its 8 bits need two digits, the second padded with zero bits, and ==
    // fills the group up to four characters. A single 255 gives digits 63 and 48, hence /w==. With
    // nothing left over neither branch runs, so empty input gives an empty string.
    if (i + 1 == bytes.size()) {
        unsigned v = bytes[i] << 16;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes left over give 16 bits, three digits and one padding sign: bytes 1, 2 become
        // AQI=.
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// The PNG keeps its own size and only the width and height attributes are multiplied by scale, so
// the browser does the enlarging. Both alt and cls go into the attributes unescaped and must not
// contain double quotes.
std::string Img(const Image8& img, int scale, const std::string& alt, const std::string& cls = "")
{
    return "<img" + (cls.empty() ? std::string() : " class=\"" + cls + "\"") + " alt=\"" + alt + "\" width=\"" +
           std::to_string(img.width * scale) + "\" height=\"" + std::to_string(img.height * scale) +
           "\" src=\"data:image/png;base64," + Base64(EncodePng(img)) + "\">";
}

// A few board cells with shapes where `cells` has a kind digit ('.' for another shape).
Image8 BoardSnippet(const ArtBook& book, const std::vector<std::string>& rows, bool faded)
{
    // Picture numbers indexed by the kind digit, in the same order as the kinds table in
    // HelpDocument: bar, triangle, square, cross, arrow. Digit '3' fetches picture 167.
    const unsigned ids[5] = {177, 183, 181, 167, 180};
    int h = static_cast<int>(rows.size());
    // The first row sets the width, so there must be at least one row, and no row may be shorter
    // than the first.
    int w = static_cast<int>(rows[0].size());
    Image8 img(w * 26, h * 26);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Chequerboard: the top left cell is light, and the shade flips with each step across
            // or down.
            std::uint32_t cell = (r + c) % 2 == 0 ? 0x808080 : 0x404040;
            for (int y = 0; y < 26; ++y)
                for (int x = 0; x < 26; ++x) img.Set(c * 26 + x, r * 26 + y, cell);
            char k = rows[r][c];
            if (k >= '0' && k <= '4') {
                const ArtPicture& p = book.Get(ids[k - '0']);
                std::uint32_t key = 0;
                img.Blit(p.image, c * 26, r * 26, 1, &key);
            } else if (faded) {
                // Draws the dot for another shape: a disc of radius 3 around pixel (13, 13) of the
                // cell, covering 10 to 16 each way, so the 9 to 16 loop bounds hold all of it. Its
                // grey is a little darker than a light cell and a little lighter than a dark one,
                // to stay visible but faint on both.
                for (int y = 9; y < 17; ++y)
                    for (int x = 9; x < 17; ++x)
                        if ((x - 13) * (x - 13) + (y - 13) * (y - 13) <= 9) img.Set(c * 26 + x, r * 26 + y, cell == 0x808080 ? 0x707070 : 0x4c4c4c);
            }
        }
    return img;
}

}  // namespace

// Assembles the page from top to bottom. Tags opened in one appended piece may be closed in a
// later one, so moving or removing a piece can unbalance the markup.
std::string HelpDocument(const ArtBook& book)
{
    // One entry per shape: name serves as heading and as alt text, rule is inserted as HTML, and
    // rows is the example board handed to BoardSnippet.
    struct Kind {
        const char* name;
        const char* rule;
        std::vector<std::string> rows;
    };
    // An entry's index is the kind digit used in its rows and in the ids table of BoardSnippet, so
    // reordering the entries means changing the digits and ids too.
    const Kind kinds[] = {
        {"Bar", "Bars clear in a straight line of three or more, across or up and down. The whole line goes, however long it is; where a row and a column of bars cross, both go.",
         {"....", "000.", "...."}},
        {"Triangle", "Triangles clear as three cells of a 2 by 2 block: any corner of the block may be missing. Three triangles in a straight line do nothing.",
         {"1..", "11.", "..."}},
        {"Square", "Squares clear as a full 2 by 2 block.", {"22.", "22.", "..."}},
        {"Cross", "Crosses clear as an X: one cross in the middle and one on each of its four diagonals. Longer arms count as far as the shortest arm reaches.",
         {"3.3", ".3.", "3.3"}},
        {"Arrow", "Arrows clear as a V: one arrow at the tip and two arms along the diagonals, opening up, down, left or right. Both arms count as far as the shorter one reaches.",
         {".4.", "4.4", "..."}},
    };
    std::string h;
    h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Corvalen help</title>\n";
    // The class names screen and kind are used by the markup further down. For img, a browser that
    // knows both image-rendering values takes the later one, and one that knows only pixelated
    // falls back to that; either way enlarged pictures keep hard pixel edges.
    h += "<style>\n"
         "body { font-family: 'DejaVu Sans', Verdana, sans-serif; background: #1c1a17; color: #ece6d8; margin: 0; line-height: 1.5; }\n"
         "main { max-width: 46em; margin: 0 auto; padding: 1.5em 1.5em 3em; }\n"
         "h1 { color: #f2c64a; font-family: 'DejaVu Serif', Georgia, serif; font-size: 2.2em; margin-bottom: 0.2em; }\n"
         "h2 { color: #f2c64a; font-family: 'DejaVu Serif', Georgia, serif; border-bottom: 1px solid #6b4309; padding-bottom: 0.15em; margin-top: 1.8em; }\n"
         "img { image-rendering: pixelated; image-rendering: crisp-edges; vertical-align: middle; }\n"
         ".kind { display: flex; gap: 1.2em; align-items: center; margin: 1em 0; padding: 0.8em; background: #2b2823; border: 1px solid #4a453d; border-radius: 6px; }\n"
         ".kind h3 { margin: 0 0 0.3em; color: #ffd530; }\n"

         "table { border-collapse: collapse; margin: 0.6em 0; }\n"
         "td, th { border: 1px solid #4a453d; padding: 0.3em 0.7em; text-align: left; vertical-align: top; }\n"
         "th { background: #2b2823; color: #f2c64a; }\n"
         ".screen { float: right; margin: 0 0 1em 1.5em; border: 1px solid #4a453d; }\n"
         "code, kbd { background: #2b2823; padding: 0 0.3em; border-radius: 3px; }\n"
         "</style>\n</head>\n<body>\n<main>\n";
    h += "<h1>Corvalen</h1>\n";
    // The class makes the picture float right, so the introduction flows beside it. It has to come
    // before that text in the paragraph to start at the same height.
    h += "<p>" + Img(ScreenMockup(book, Scene::Playing), 1, "The game screen", "screen") +
         "Corvalen is a puzzle of swapping shapes. The board holds 8 by 8 squares, each with a shape of one of five kinds: "
         "bar, triangle, square, cross and arrow. Every kind has a pattern of its own; when shapes stand in their pattern "
         "they explode, the shapes above fall into the gaps and new ones drop in from the top.</p>\n";
    h += "<h2>The goal</h2>\n<p>Score as many points as you can. Each clearing also fills the time bar at the top of the "
         "screen; keep it from running empty, and fill it up for a bonus. The game ends when the time bar runs out, or "
         "when no swap on the board can form a pattern any more.</p>\n";
    h += "<h2>Swapping</h2>\n<p>Swap two shapes that are direct neighbours, side by side or one above the other (not "
         "diagonally). Either click one shape and then its neighbour, or press on a shape and drag it onto the "
         "neighbour. The first shape you click is marked with orange corners.</p>\n"
         "<p>A swap only stands if it forms a pattern somewhere on the board. Otherwise the two shapes slide back to where "
         "they were.</p>\n";
    // One row of five cells is 130 by 26 pixels, shown at 260 by 52 because of scale 2. The faded
    // flag makes no difference here, as the row has no dots.
    h += "<h2>The five kinds and their patterns</h2>\n<p>" +
         Img(BoardSnippet(book, {"01234"}, false), 2, "Bar, triangle, square, cross and arrow") +
         "</p>\n<p>Each kind tells itself apart by its outline as well as by its colour: the red upright bar, the blue "
         "triangle, the yellow square, the pink cross and the green arrow. In the pictures below, a grey dot stands for "
         "any other shape.</p>\n";
    // The bound must equal the number of entries in kinds, and k must stay a single digit for the
    // character arithmetic below.
    for (int k = 0; k < 5; ++k) {
        // Each block has the pattern with grey dots on the left, then a heading with a one-cell
        // picture and the rule. The one-cell board is a single row of one character: k = 2 gives
        // "2", which BoardSnippet draws with picture 181.
        h += "<div class=\"kind\">" + Img(BoardSnippet(book, kinds[k].rows, true), 1, std::string(kinds[k].name) + " pattern") +
             "<div><h3>" + Img(BoardSnippet(book, {std::string(1, static_cast<char>('0' + k))}, false), 1, kinds[k].name) + " " + kinds[k].name + "</h3>" +
             kinds[k].rule + "</div></div>\n";
    }
    // The three examples follow 10 + 20 * (n - 3) for n cells, so seven cells would give 90.
    h += "<h2>Chains and points</h2>\n<p>All patterns on the board are cleared together. The first clearing of a move scores "
         "10 points for three cells and 20 more for every further cell: 3 cells give 10, 4 cells 30, 5 cells 50.</p>\n"
         "<p>When the falling shapes form new patterns, those clear as well, again and again: a chain. Every cell of a "
         "chain scores 20 points.</p>\n";
    h += "<h2>The time bar and BONUS</h2>\n<p>The green time bar at the top fills a little with every point you score. "
         "When it is full you get a <b>BONUS</b>: your score grows by a tenth (it is multiplied by 1.1) and "
         "the board is replaced by a fresh one.</p>\n";
    // The idle times fit a half-full bar of about 104 units: 104 / 3 * 1.5 is 52 seconds and 104 /
    // 5 * 1.5 is about 31. Changing a drain rate in the table means changing the sentence below
    // it.
    h += "<h2>Levels</h2>\n<table>\n<tr><th>Level</th><th>Time bar</th></tr>\n"
         "<tr><td>1</td><td>Untimed: the bar never runs down. Play at your own pace.</td></tr>\n"
         "<tr><td>2</td><td>Starts half full and drains by 3 every 1.5 seconds.</td></tr>\n"
         "<tr><td>3</td><td>Starts half full and drains by 5 every 1.5 seconds.</td></tr>\n</table>\n"
         "<p>On levels 2 and 3 an idle bar lasts about 52 and 31 seconds. Choosing a level starts a new game at once.</p>\n";
    h += "<h2>Hints</h2>\n<p>Stuck? When 30 seconds have passed since your last successful move (or since a new game or "
         "resuming), the game highlights two shapes whose swap forms a pattern.</p>\n";
    h += "<h2>The menus</h2>\n<p>The four tabs along the bottom edge open the menus. Click a tab to open its menu; the next "
         "click anywhere closes it again.</p>\n<table>\n<tr><th>Menu</th><th>Choices</th></tr>\n"
         "<tr><td>Game</td><td><b>New</b> starts a new game. <b>Pause</b> pauses the game (it becomes <b>Play</b>, which "
         "resumes it); the small button in the top right corner does the same. <b>Sound Effects</b> switches the sounds on "
         "(yellow) and off (white). <b>Exit</b> ends the program.</td></tr>\n"
         "<tr><td>Level</td><td><b>Level 1</b>, <b>Level 2</b> and <b>Level 3</b> choose the level and start a new game.</td></tr>\n"
         "<tr><td>Highscore</td><td>Shows the ten best scores of level 1, 2 or 3. Close the list with the blue X at its "
         "lower right corner.</td></tr>\n"
         "<tr><td>Help</td><td><b>About</b> shows the game's name and version; close it with the blue X. <b>Index</b> "
         "opens this help.</td></tr>\n</table>\n"
         "<p>While the game is paused, or after it has ended, a click on the board resumes it or starts a new game.</p>\n";
    h += "<h2>Keys</h2>\n<p>The game is played with the mouse. In the game window <kbd>Enter</kbd> and <kbd>Escape</kbd> "
         "end the program, as <b>Exit</b> in the Game menu does. In the window that asks for your name, <kbd>Enter</kbd> "
         "keeps the name you typed and <kbd>Escape</kbd> enters the score without a name.</p>\n";
    h += "<h2>High scores</h2>\n<p>Each level keeps its own list of the ten best scores. When a game ends with a score that "
         "makes the list, you are asked for your name. The lists are kept in your data folder, "
         "<code>~/.local/share/corvalen/</code>.</p>\n";
    // Closes the main, body and html elements opened at the end of the style piece.
    h += "</main>\n</body>\n</html>\n";
    return h;
}
