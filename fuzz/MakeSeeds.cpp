// Writes the seed corpora into fuzz/corpus/<target>/ from the fixtures the
// tests use: archives from the packer's writer, pictures from libpng and
// libjpeg, XML and values from the tests' own cases. Run once when a target
// or a fixture changes; the files are kept in the repository.
//   fuzz_make_seeds <path to fuzz/corpus>
#include "support/ArchiveFixture.h"
#include "support/ImageFixtures.h"
#include "support/WavFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::PngImage;

std::filesystem::path g_root;

void write(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

PngImage png(int width, int height, int colourType, int bitDepth, bool interlaced = false)
{
    static const int kSamples[] = { 1, 0, 3, 1, 2, 0, 4 };
    PngImage image;
    image.width = width;
    image.height = height;
    image.colourType = colourType;
    image.bitDepth = bitDepth;
    image.interlaced = interlaced;
    const int rowBits = width * kSamples[colourType] * bitDepth;
    const int rowBytes = (rowBits + 7) / 8;
    for (int i = 0; i < rowBytes * height; ++i)
        image.data.push_back(static_cast<unsigned char>(i * 37 + 11));
    if (colourType == testsupport::kPngPalette) {
        image.palette = { 255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30 };
        image.paletteAlpha = { 0, 128 };
        for (unsigned char& index : image.data)
            index = static_cast<unsigned char>(bitDepth == 8 ? index % 4 : index & 0x55);
    }
    return image;
}

std::string jpeg(int width, int height)
{
    std::vector<unsigned char> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<unsigned char>(x * 30));
            rgb.push_back(static_cast<unsigned char>(y * 30));
            rgb.push_back(128);
        }
    return testsupport::encodeJpeg(width, height, rgb, 50);
}

std::string withLength(const std::string& image, const std::string& mask)
{
    std::string bytes;
    bytes += static_cast<char>(image.size() & 0xFF);
    bytes += static_cast<char>(image.size() >> 8);
    return bytes + image + mask;
}

void archives()
{
    write("archive", "three",
        testsupport::buildArchive(
            { { "a.txt", "hello" }, { "Res/Fonts/Big.XML", "<font image='x.png'/>" }, { "empty", "" } }));
    write("archive", "one", testsupport::buildArchive({ { "data/level.xml", std::string(300, 'w') } }));
}

void xml()
{
    const std::vector<std::pair<std::string, std::string>> documents = {
        { "attributes", "<a x='1' y = \"2\"/>" },
        { "declaration", "<?xml version='1.0'?>\n<a>hi &amp; bye</a>\n" },
        { "doctype", "<!DOCTYPE a SYSTEM 'a.dtd'>\n<a></a>" },
        { "nested", "<a>\n  <b/>\n</a>" },
        { "cdata", "<a><![CDATA[x<y]]></a>" },
        { "entities", "<a>&#65;&lt;&gt;&quot;&apos;&#-3;</a>" },
        { "attribute_entity", "<a v='x &amp; y'/>" },
        { "mismatched", "<a>x</b>" },
        { "multiline", "<a v='ab\ncd'/>" },
        { "line_ends", "<a>x\r\ny\rz\r\rw</a>" },
        { "comment", "<!-- lead -->\n<a><!-- c > d -- --></a>" },
        { "high_bytes", "<a>\xC3\xA9\xA0</a>" },
        { "unclosed", "<a><b></a>" },
        { "unknown_entity", "<a>&foo;</a>" },
        { "bad_attribute", "<a x=1/>" },
        { "bad_single", "<a x='1'/ >" },
        { "trailing", "<a></a>xyz" },
    };
    for (const auto& d : documents)
        write("qdparser", d.first, d.second);
}

void fonts()
{
    auto glyph = [](int ch, int a, int b, int c) {
        return "<glyph char='" + std::to_string(ch) + "' a='" + std::to_string(a) + "' b='"
            + std::to_string(b) + "' c='" + std::to_string(c) + "'/>";
    };
    write("font", "rows",
        "<font face='Test' image='img/font.png' height='10' gap='1' spaceWidth='4' leftOverlap='1' "
        "rightOverlap='1' topOverlap='2' bottomOverlap='1'>"
            + glyph('A', 0, 30, 0) + glyph('B', 1, 8, 1) + glyph('C', 0, 40, 2) + glyph(233, 1, 8, 1)
            + glyph('W', 0, 70, 0) + "</font>");
    write("font", "two_fonts",
        "<r><font image='img/font.png' height='10'/>" + glyph('A', 0, 40, 0)
            + "<font image='img/font.png' height='6'/>" + glyph('B', 0, 40, 0) + "</r>");
    write("font", "odd",
        "<font image='img/font.png' height='4'><kerning a='3'/><glyph char='65' b='6'/><glyph/>"
            + glyph(300, 1, 30, 1) + glyph(-1, 1, 30, 1) + "</font>");
    write("font", "glyph_first", "<r><glyph char='65' b='3'/><font image='img/font.png'/></r>");
    write("font", "missing_image", "<font image='img/none.png' height='3'/>");
}

void images()
{
    using namespace testsupport;
    const std::vector<std::pair<std::string, PngImage>> pngs = {
        { "grey1.png", png(5, 3, kPngGrey, 1) },
        { "grey4.png", png(3, 2, kPngGrey, 4) },
        { "grey16.png", png(2, 2, kPngGrey, 16) },
        { "grey_alpha.png", png(3, 2, kPngGreyAlpha, 8) },
        { "rgb.png", png(3, 2, kPngRgb, 8) },
        { "rgb16.png", png(2, 2, kPngRgb, 16) },
        { "rgba.png", png(3, 3, kPngRgba, 8) },
        { "rgba_interlaced.png", png(5, 5, kPngRgba, 8, true) },
        { "palette.png", png(4, 2, kPngPalette, 8) },
        { "palette2.png", png(5, 2, kPngPalette, 2) },
    };
    for (const auto& p : pngs)
        write("image", p.first, encodePng(p.second));
    write("image", "photo.jpg", jpeg(8, 8));
    write("image", "odd_size.jpg", jpeg(11, 3));

    const std::string mask = encodePng(png(3, 2, kPngGrey, 8));
    write("image_mask", "png_grey_mask", withLength(encodePng(png(3, 2, kPngRgb, 8)), mask));
    write("image_mask", "jpg_grey_mask", withLength(jpeg(3, 2), mask));
    write("image_mask", "smaller_mask", withLength(encodePng(png(5, 4, kPngRgba, 8)), mask));
    write("image_mask", "rgb_mask", withLength(jpeg(3, 2), encodePng(png(3, 2, kPngRgb, 8))));
}

// Layouts name the fuzz engine's assets: fonts/f.xml, fonts/g.xml,
// img/a.png, img/b.png and the particle system fx/p.xml.
void screens()
{
    const std::vector<std::pair<std::string, std::string>> layouts = {
        { "bring_up",
            "<!-- The bring-up screen -->\n<screen cancelAction=\"quit\">\n"
            "  <text name=\"title\" font=\"fonts/f.xml\" string=\"Wobbadoo!\" x=\"320\" y=\"110\"\n"
            "        xAlign=\"center\" yAlign=\"middle\" color=\"1, 0.8, 0.2\" style=\"shadow\"\n"
            "        shadowOffset=\"3, 3\" shadowOpacity=\"0.6\"/>\n"
            "  <group name=\"notice\" x=\"320\" y=\"260\">\n"
            "    <text name=\"status\" font=\"fonts/g.xml\" xAlign=\"center\" color=\"0.7, 0.9, 1\"\n"
            "          string=\"The engine is up.\\nPress Escape or click Leave to end it.\"/>\n"
            "  </group>\n"
            "  <textButton name=\"leave\" font=\"fonts/g.xml\" overFont=\"fonts/f.xml\" string=\"Leave\"\n"
            "              x=\"320\" y=\"360\" xAlign=\"center\" action=\"quit\"\n"
            "              upAddColor=\"0, 0, 0\" overAddColor=\"-0.1, -0.3, -0.8\"/>\n"
            "  <keyAction key=\"q\" action=\"quit\"/>\n"
            "</screen>\n" },
        { "images",
            "<screen defaultAction='newGame'><image/><image file='img/a.png'/>"
            "<image file='img/a.png' x='5' y='6' opacity='0.5' scaleX='2' scaleY='3' name='big'"
            " alphaType='alphaTest' alphaThresh='300.7' pivot='center' smoothType='smoothAll'/>"
            "<image file='img/b.png' alphaType='alphaBlend' pivot='upperLeft'/></screen>" },
        { "texts",
            "<screen><text string='no font'/><text font='fonts/f.xml' name='empty'/>"
            "<text font='fonts/f.xml' name='red' string='Hi' x='3' y='4' opacity='0.25' color='1,0,0'"
            " xAlign='center' yAlign='bottom' style='shadow+underline' shadowOffset='2' shadowOpacity='0.5'/>"
            "<text font='fonts/g.xml' name='white' string='W' color='1, 1, 1, 0.5' xAlign='right'"
            " yAlign='middle' style='strikethrough'/><textSub name='red' string='AW.'/></screen>" },
        { "buttons",
            "<screen><imageButton upImg='img/a.png'/>"
            "<imageButton name='go' upImg='img/a.png' overImg='img/b.png' x='7' y='8' opacity='0.5'"
            " scaleX='2' scaleY='3' action='newGame' upScale='0.5' overScale='1.5, 1.25' scaleTime='0.2'"
            " pivot='center'/>"
            "<checkBox name='sound' uncheckedImg='img/a.png' checkedImg='img/b.png' startOn='true'"
            " action='toggleSound' x='1' y='2' scaleX='2'/>"
            "<textButton font='fonts/f.xml' overFont='fonts/g.xml' string='Play' x='30' y='40'"
            " xAlign='center' yAlign='middle' action='play'/></screen>" },
        { "radio",
            "<screen><radioGroup name='speed' x='10' y='20' width='100' height='40' initialSelect='fast'>"
            "<checkBox name='slow' action='ignored' uncheckedImg='img/a.png' checkedImg='img/b.png'/>"
            "<checkBox name='fast' action='ignored' uncheckedImg='img/a.png' checkedImg='img/b.png' y='20'/>"
            "<radioGroup name='nested'/></radioGroup>"
            "<checkBox name='after' uncheckedImg='img/a.png' checkedImg='img/b.png'/></screen>" },
        { "edit_box",
            "<screen><editBox name='player' font='fonts/f.xml' bgImg='img/a.png' cursorImg='img/b.png'"
            " action='nameEntered' x='5' y='6' opacity='0.5' textOffset='3, 4' strLen='4'"
            " cursorOffset='1, 2' cursorBlinkTime='0.5'/></screen>" },
        { "groups",
            "<screen><group x='10' y='20' opacity='0.5' scaleX='2' scaleY='2' width='100' height='50'>"
            "<image file='img/a.png' name='inGroup'/>"
            "<selector name='sel'><image file='img/a.png' name='s0'/><image file='img/b.png' name='s1'/>"
            "</selector></group><image file='img/a.png' name='top'/></screen>" },
        { "include",
            "<screen cancelAction='back'><include file='res/screenLayouts/inc.xml'/>"
            "<include file='res/missing.xml'/><include/>"
            "<keyAction key='p' action='pause'/><keyAction type='code' key='13' action='enter'/>"
            "<keyAction type='code' key='-5' action='negative'/></screen>" },
        { "lists",
            "<screen><listBox name='users' font='fonts/f.xml' x='1' y='2' scaleX='2' opacity='0.5'"
            " width='200' height='100' indent='4' backgroundColor='0.1,0.2,0.3' textColor='0.4,0.5,0.6'"
            " highlightColor='0.7,0.8,0.9' selectionColor='1,0,0'/>"
            "<table name='scores' font='fonts/f.xml' x='5' y='6' rows='4' backgroundColor='0,0,1'>"
            "<column name='Name' width='120'/><column name='Score' width='80' xAlign='right'/>"
            "<column name='Rank' xAlign='center'/></table></screen>" },
        { "particles",
            "<screen><particleSystem/><particleSystem file='fx/p.xml' x='50' y='60' warmup='2'/>"
            "<particleSystem file='fx/p.xml' name='cold'/></screen>" },
        { "mismatched", "<screen><group></group></group></screen>" },
        { "huge_sizes",
            "<screen><table name='t' font='fonts/f.xml' rows='2147483647'><column name='A' "
            "width='2000000000'/>"
            "</table><listBox name='l' font='fonts/f.xml' width='2088888888888888' height='1e39'"
            " indent='99999999'/><group width='1e30' height='-1e30' scaleX='1e30' scaleY='-1e30'>"
            "<image file='img/a.png' scaleX='3e38'/></group><radioGroup width='5e9'></radioGroup>"
            "<editBox font='fonts/f.xml' strLen='2147483647'/>"
            "<imageButton upImg='img/a.png' upScale='1e30, 1e30' overScale='-1e30, 2'/>"
            "<text font='fonts/f.xml' string='still here'/></screen>" },
    };
    for (const auto& l : layouts)
        write("screen", l.first, l.second);
}

// Particle and splat files name the frames fx/spark<n>.png, the images
// img/a.png and img/b.png and the fonts fonts/f.xml and fonts/g.xml.
void effects()
{
    const std::vector<std::pair<std::string, std::string>> systems = {
        { "puff",
            "<particleSystem><particleStream emitRate='10'>"
            "<particleLife lifeTime='0.5'/><resource path='fx/spark'/></particleStream></particleSystem>" },
        { "turn",
            "<particleSystem><particleStream emitRate='0'>"
            "<velocity startX='10' startY='0'/><rotation degrees='1.5708'/>"
            "<particleLife lifeTime='5'/><resource path='fx/spark' filter='XY'/>"
            "</particleStream></particleSystem>" },
        { "everything",
            "<particleSystem autoStop='0.5' warmup='0.2'>"
            "<particleStream emitRate='40' maxParticles='12' sequence='sequential' offsetType='groupRelative'"
            " autoStop='0.4' startDelay='0.1' offset='3, 4'>"
            "<velocity startX='(-5, 5)' startY='(1, 10)'/><acceleration rate='(-1, 1)'/><extForce force='0, "
            "9.8'/>"
            "<position startX='(0, 4)' startY='2'/><rotation degrees='(0, 6.28)'/>"
            "<scale startScale='(0.5, 1)' endScale='2' constant='false'/><particleLife lifeTime='(0.1, "
            "0.6)'/>"
            "<opacity startOp='1' endOp='(0, 0.5)' constant='true'/><resource path='fx/spark' filter='X'/>"
            "<jitter axis='X' period='(0.1, 0.2)' amplitude='3'/><jitter axis='Y' period='0.3' "
            "amplitude='(1,2)'/>"
            "<blackHole pos='10, 10' accel='50'/></particleStream>"
            "<particleStream sequence='anim' animRate='30' parent='nobody'>"
            "<resource path='fx/spark'/></particleStream></particleSystem>" },
        { "outside", "<effects><particleStream/></effects>" },
        { "too_many",
            "<particleSystem><particleStream emitRate='10000'><particleLife lifeTime='(1, 100)'/>"
            "<resource path='fx/spark'/></particleStream></particleSystem>" },
    };
    std::string fast = "<particleSystem warmup='100'>";
    for (int i = 0; i < 12; ++i)
        fast += "<particleStream emitRate='10000' maxParticles='2147483647'><particleLife lifeTime='(1, "
                "100)'/>"
                "<scale startScale='(1e30, 1e30)'/><resource path='fx/spark'/></particleStream>";
    fast += "</particleSystem>";
    for (const auto& s : systems)
        write("particles", s.first, s.second);
    write("particles", "fast_streams", fast);

    write("splats", "definitions",
        "<splats><velocity startX='99'/><splat name='plain'/>"
        "<splat name='full' lifeTime='(0.1, 0.5)'>"
        "<velocity startX='3' startY='(-5, 5)'/><acceleration rate='-7'/><extForce force='1, 2'/>"
        "<scale startAlpha='0.2' endAlpha='0.6' startScale='(0, 0.5)' endScale='2'/>"
        "<rotation degrees='1.5708'/><opacity startOp='0.5' endOp='0'/>"
        "<resource type='image' path='img/a.png' pivot='corner'/>"
        "<resource type='text' font='fonts/f.xml' text='+10' color='1, 0, 0'"
        " textStyle='bold shadow' textShadowOffset='2, 3' textShadowOpacity='0.5'/>"
        "<resource type='sound' path='x'/>"
        "<destination pos='50, 60'/><jitter axis='X' amplitude='4'/><jitter axis='W' period='9'/></splat>"
        "<splat name='defaults'><velocity/><scale/><opacity/><resource type='image'/>"
        "<resource type='text' textStyle='plain' textShadowOpacity='0.1'/><jitter axis='Y'/></splat>"
        "<splat name='plain' lifeTime='0.4'/></splats>");
    write("splats", "text",
        "<splats><splat name='score' lifeTime='0.3'><velocity startY='-20'/>"
        "<resource type='text' font='fonts/g.xml' text='AW 100' color='0.5, 1, 0.5, 0.8'/>"
        "<resource type='image' path='img/b.png'/></splat></splats>");
    write("splats", "broken", "<splats><splat name='kept'/><splat name='lost'");
}

// Replies of the score server, as the online tests script them.
void scores()
{
    const std::vector<std::pair<std::string, std::string>> replies = {
        { "list",
            "<?xml version=\"1.0\"?>\n<highscores>"
            "<entry><name>Low</name><score>10</score><level>1</level></entry>"
            "<entry><name>High</name><score> 900</score><level>5</level><extra>x</extra></entry>"
            "<highlight>2</highlight></highscores>" },
        { "ranked",
            "<highscores><entry><name>A</name><score>9</score><rank>1</rank></entry>"
            "<entry><name>B</name><score>8</score><rank>5</rank></entry>"
            "<entry><name>C</name><score>7</score><rank>6</rank></entry>"
            "<highlight>4</highlight></highscores>" },
        { "escaped",
            "<highscores><entry><name>Jo &amp; Al%+</name><score>12345</score><level>3</level>"
            "<rank>1</rank></entry><highlight>1</highlight></highscores>" },
        { "other_root", "<error><entry><name>A</name><score>9</score></entry></error>" },
        { "unended", "<highscores><entry><name>A</name><score>9</score></entry>" },
        { "empty", "<highscores/>" },
        { "garbage", "Service unavailable" },
    };
    for (const auto& r : replies)
        write("scores", r.first, r.second);
}

void values()
{
    const std::vector<std::pair<std::string, std::string>> texts = {
        { "int", " 42x" },
        { "negative", "-8" },
        { "float", " -0.25e1" },
        { "vector", "(1.5, 2)" },
        { "vector_int", "(-3,-4)" },
        { "pair", " 1.25 , 2.5 " },
        { "rect", " 1 , 2 , 3 , 4 " },
        { "colour", "0.5, 0.25 ,0 , 0.75" },
        { "colour3", "1,0,0" },
        { "time", "2:7.5" },
        { "time_negative", "-1:-15" },
        { "bool", "true" },
        { "big", "2147483647:0" },
        { "huge", "99999999999999999999" },
        { "hex_float", "0x1p-3" },
        { "inf", "(inf, nan)" },
    };
    for (const auto& t : texts)
        write("params", t.first, t.second);
}

void sounds()
{
    using testsupport::makeAiff;
    using testsupport::makeAu;
    using testsupport::makeWav;
    auto bytes = [](const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); };
    write("sound", "mono16.wav", bytes(makeWav(1, 16, 44100, 300)));
    write("sound", "stereo8.wav", bytes(makeWav(2, 8, 22050, 300)));
    write("sound", "mono8_11025.au", bytes(makeAu(1, 8, 11025, 200)));
    write("sound", "stereo16.aiff", bytes(makeAiff(2, 16, 48000, 200)));
    // Headers that once crashed the decoder's conversion set-up.
    const struct {
        const char* name;
        int channels;
        uint32_t rate;
    } broken[] = { { "no_channels", 0, 44100 }, { "rate0", 1, 0 }, { "rate1", 1, 1 },
        { "rate_max", 1, 0xffffffffu } };
    for (const auto& b : broken) {
        write("sound", std::string(b.name) + ".wav",
            bytes(makeWav(b.channels, 16, static_cast<int>(b.rate), 100)));
        write("sound", std::string(b.name) + ".au", bytes(makeAu(b.channels, 16, b.rate, 100)));
        write("sound", std::string(b.name) + ".aiff", bytes(makeAiff(b.channels, 16, b.rate, 100)));
    }
    write("sound", "spinning.aiff", bytes(testsupport::makeSpinningAiff()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path to fuzz/corpus>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    archives();
    xml();
    fonts();
    images();
    values();
    screens();
    effects();
    scores();
    sounds();
    return 0;
}
