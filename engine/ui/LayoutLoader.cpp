#include "engine/ui/LayoutLoader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/content/ContentError.h"
#include "engine/content/JsonMember.h"
#include "engine/content/JsonText.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/DigitLabel.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"

namespace eng {

namespace {

using Json = rapidjson::Value;

enum class Kind { Node, Layer, Sprite, Button, Image, Text, Digits, Progress, Scroll, Panel };

// One row of the kind table. The row decides which keys pass without a report and whether touch
// keys apply; what a key does is written in create and applyKindKeys, so a new key has to be added
// in both places.
struct KindInfo {
    std::string_view name;
    Kind kind;
    bool widget;
    std::array<std::string_view, 4> keys;  // the keys only this kind takes; unused slots empty
};

// The text row fills all four key slots, so a fifth key for any kind needs a larger array in
// KindInfo.
constexpr KindInfo kKinds[] = {
    {"node", Kind::Node, false, {}},
    {"layer", Kind::Layer, false, {}},
    {"sprite", Kind::Sprite, false, {"texture", "frames"}},
    {"button", Kind::Button, true, {"normal", "pressed", "frames"}},
    {"image", Kind::Image, true, {"texture", "frames", "sizeToTexture"}},
    {"text", Kind::Text, false, {"text", "font", "fontSize", "align"}},
    {"digits", Kind::Digits, false, {"text", "charMap", "glyphSize", "firstChar"}},
    {"progress", Kind::Progress, true, {"texture", "frames", "percent"}},
    {"scroll", Kind::Scroll, true, {"innerSize", "direction", "clip"}},
    {"panel", Kind::Panel, true, {"clip"}},
};

// Keys accepted on every kind. Being listed here only stops the unknown key report: "size" on a
// sprite, or "touch" on a text, is still refused later by applyCommon with a more exact message.
constexpr std::string_view kCommonKeys[] = {"kind",  "name",     "position", "size",    "anchor",
                                            "scale", "rotation", "visible",  "opacity", "z",
                                            "tag",   "color",    "touch",    "swallow", "children"};

const KindInfo* findKind(std::string_view name) {
    for (const KindInfo& info : kKinds)
        if (info.name == name)
            return &info;
    return nullptr;
}

bool contains(const auto& list, std::string_view key) {
    return std::find(std::begin(list), std::end(list), key) != std::end(list);
}

// Builds one file's nodes; every report names the file and the node's path of names.
class Builder {
  public:
    // Keeps a reference to the file name, so the string must outlive the builder.
    explicit Builder(const std::string& file) : file_(file) {}

    RefPtr<Node> build(const Json& json, const std::string& parentPath, const std::string& slot);

  private:
    // The node being built, for the readers and reports.
    struct Current {
        // Refers into the parsed document, which must stay alive until the whole tree is built.
        const Json& json;
        std::string path;
        const KindInfo* info;  // null for an unknown kind
        // Null while create runs; build sets it before the steps that change the node.
        Node* node = nullptr;
    };

    void report(const Current& c, const std::string& problem) const {
        reportContentError(file_, "node \"" + c.path + "\": " + problem);
    }
    void wrongType(const Current& c, std::string_view key, std::string_view expected) const {
        report(c, "\"" + std::string(key) + "\" must be " + std::string(expected) + "; left out");
    }

    const Json* find(const Current& c, std::string_view key) const {
        return findMember(c.json, key);
    }
    // A member of the wrong type is reported and left out.
    template <class T>
    std::optional<T> read(const Current& c, std::string_view key, std::string_view expected) const {
        JsonMember<T> member = readMember<T>(c.json, key);
        if (member.wrongType())
            wrongType(c, key, expected);
        return member.hasValue() ? std::optional<T>(std::move(member.value)) : std::nullopt;
    }
    std::optional<std::string> readString(const Current& c, std::string_view key) const {
        return read<std::string>(c, key, "a string");
    }
    std::optional<bool> readBool(const Current& c, std::string_view key) const {
        return read<bool>(c, key, "true or false");
    }
    std::optional<float> readNumber(const Current& c, std::string_view key) const {
        return read<float>(c, key, "a number");
    }
    std::optional<int> readInt(const Current& c, std::string_view key) const {
        return read<int>(c, key, "a whole number");
    }
    std::optional<Vec2> readPair(const Current& c, std::string_view key) const;
    std::optional<Color4B> readColor(const Current& c, std::string_view key, bool alpha) const;
    TextureSource readSource(const Current& c) const {
        return readBool(c, "frames").value_or(false) ? TextureSource::Frame : TextureSource::File;
    }
    void checkPicture(const Current& c, const WidgetPicture& picture, const std::string& name) {
        if (!name.empty() && picture.isEmpty())
            report(c, "picture \"" + name + "\" did not load");
    }

    RefPtr<Node> create(Current& c);
    RefPtr<Node> createDigits(Current& c);
    void applyCommon(Current& c);
    void applyKindKeys(Current& c);
    void checkKeys(const Current& c) const;
    void buildChildren(Current& c);

    const std::string& file_;
};

// --- Readers ------------------------------------------------------------------------------------

std::optional<Vec2> Builder::readPair(const Current& c, std::string_view key) const {
    const Json* v = find(c, key);
    if (!v)
        return std::nullopt;
    // The size is tested before the elements are read, since indexing past the end of a JSON array
    // is not allowed.
    if (!v->IsArray() || v->Size() != 2 || !(*v)[0].IsNumber() || !(*v)[1].IsNumber()) {
        wrongType(c, key, "a pair of numbers [a, b]");
        return std::nullopt;
    }
    return Vec2{static_cast<float>((*v)[0].GetDouble()), static_cast<float>((*v)[1].GetDouble())};
}

// Gives four channels either way. [255, 128, 0] becomes 255, 128, 0 with alpha 255. [255, 128, 0,
// 64] keeps its 64 when alpha is allowed and is refused as a whole when it is not.
std::optional<Color4B> Builder::readColor(const Current& c, std::string_view key,
                                          bool alpha) const {
    const Json* v = find(c, key);
    if (!v)
        return std::nullopt;
    bool ok = v->IsArray() && (v->Size() == 3 || (alpha && v->Size() == 4));
    // The loop stops at the first bad channel and does not start on a value that is not an array.
    // The range test also makes the narrowing to eight bits below lossless.
    for (rapidjson::SizeType i = 0; ok && i < v->Size(); ++i)
        ok = (*v)[i].IsInt() && (*v)[i].GetInt() >= 0 && (*v)[i].GetInt() <= 255;
    if (!ok) {
        wrongType(c, key,
                  alpha ? "[r, g, b] or [r, g, b, a], each 0 to 255"
                        : "[r, g, b], each 0 to 255 (a tint has no alpha)");
        return std::nullopt;
    }
    auto channel = [&](rapidjson::SizeType i) {
        return static_cast<std::uint8_t>((*v)[i].GetInt());
    };
    return Color4B{channel(0), channel(1), channel(2),
                   v->Size() == 4 ? channel(3) : std::uint8_t{255}};
}

// --- Nodes --------------------------------------------------------------------------------------

RefPtr<Node> Builder::build(const Json& json, const std::string& parentPath,
                            const std::string& slot) {
    // The name is read here without a type report because reports need the path, which is not
    // known yet. A name that is not a string is reported by applyCommon, once the path exists.
    std::string name;
    if (auto it = json.FindMember("name"); it != json.MemberEnd() && it->value.IsString())
        name = it->value.GetString();
    // Nodes without a name are known by their place among their siblings. Under a root named
    // "menu", a node "ok" inside the unnamed second child has the path "menu/#1/ok".
    std::string segment = name.empty() ? slot : name;
    Current c{json, parentPath.empty() ? segment : parentPath + "/" + segment, nullptr};

    std::string kindName = "node";
    bool kindIsText = true;
    // No "kind" at all means a plain node with full key checking. A kind that is not a string
    // becomes the empty name, which matches no row, so it is handled like an unknown kind but with
    // its own message.
    if (auto it = json.FindMember("kind"); it != json.MemberEnd()) {
        kindIsText = it->value.IsString();
        kindName = kindIsText ? it->value.GetString() : "";
    }
    c.info = findKind(kindName);
    if (!kindIsText)
        report(c, "\"kind\" must be a string; built as a plain node");
    else if (!c.info)
        report(c, "unknown kind \"" + kindName + "\"; built as a plain node");

    // The order matters. Loading a picture in create sets a size, which "size" in applyCommon then
    // replaces; applyKindKeys comes next because a scroll view may copy that size, and an image
    // with "sizeToTexture" goes back to its picture's. For a 64x64 picture with "size" [200, 100],
    // the image ends at 200x100, or at 64x64 with the flag on.
    RefPtr<Node> node = create(c);
    c.node = node.get();
    applyCommon(c);
    applyKindKeys(c);
    checkKeys(c);
    buildChildren(c);
    return node;
}

// Makes the node and uses up the keys that are needed to make it. For image, progress, scroll,
// text and panel the result must be of the matching class, because later steps cast by kind
// without a check. Digits may fall back to a plain node, as no later step casts them.
RefPtr<Node> Builder::create(Current& c) {
    switch (c.info ? c.info->kind : Kind::Node) {
        case Kind::Node:
            return Node::create();
        case Kind::Layer:
            return Layer::create();
        case Kind::Sprite: {
            std::string texture = readString(c, "texture").value_or("");
            RefPtr<Sprite> sprite;
            if (!texture.empty())
                sprite = readSource(c) == TextureSource::Frame
                             ? Sprite::createWithFrameName(texture)
                             : Sprite::create(texture);
            if (!texture.empty() && !sprite)
                report(c, "picture \"" + texture + "\" did not load");
            // A picture that is absent or fails to load still gives a sprite, so the position,
            // children and other keys have their node.
            return sprite ? sprite : Sprite::create();
        }
        case Kind::Button: {
            RefPtr<Button> button = Button::create();
            // One "frames" flag decides for both pictures; a button cannot take one from a file
            // and the other from a frame.
            TextureSource source = readSource(c);
            std::string normal = readString(c, "normal").value_or("");
            std::string pressed = readString(c, "pressed").value_or("");
            button->loadNormalTexture(normal, source);
            button->loadPressedTexture(pressed, source);
            checkPicture(c, button->getNormalPicture(), normal);
            checkPicture(c, button->getPressedPicture(), pressed);
            return button;
        }
        case Kind::Image: {
            RefPtr<ImageView> image = ImageView::create();
            std::string texture = readString(c, "texture").value_or("");
            image->loadTexture(texture, readSource(c));
            checkPicture(c, image->getPicture(), texture);
            return image;
        }
        case Kind::Progress: {
            RefPtr<ProgressBar> bar = ProgressBar::create();
            std::string texture = readString(c, "texture").value_or("");
            bar->loadTexture(texture, readSource(c));
            checkPicture(c, bar->getPicture(), texture);
            return bar;
        }
        case Kind::Text:
            return TextLabel::create(readString(c, "text").value_or(""),
                                     readString(c, "font").value_or("arial"),
                                     readNumber(c, "fontSize").value_or(24.0f));
        case Kind::Digits:
            return createDigits(c);
        case Kind::Scroll: {
            RefPtr<ScrollView> view = ScrollView::create();
            if (auto direction = readString(c, "direction")) {
                // An unknown word is reported and leaves the view's direction as it was created.
                if (*direction == "horizontal")
                    view->setDirection(ScrollView::Direction::Horizontal);
                else if (*direction == "vertical")
                    view->setDirection(ScrollView::Direction::Vertical);
                else if (*direction == "both")
                    view->setDirection(ScrollView::Direction::Both);
                else
                    wrongType(c, "direction", "\"horizontal\", \"vertical\" or \"both\"");
            }
            return view;
        }
        case Kind::Panel:
            return Panel::create();
    }
    return Node::create();
}

// Reads and checks the keys before deciding whether a label can be made, so one pass over a broken
// node can report several mistakes.
RefPtr<Node> Builder::createDigits(Current& c) {
    std::optional<std::string> charMap = readString(c, "charMap");
    std::optional<Vec2> glyph = readPair(c, "glyphSize");
    std::string first = readString(c, "firstChar").value_or("0");
    // Counts bytes, so a character that takes two or more bytes in UTF-8 is refused as well. After
    // the report the label starts from "0".
    if (first.size() != 1) {
        wrongType(c, "firstChar", "one character");
        first = "0";
    }
    // No char map is wider than a picture may be, and the bound keeps the size within int.
    constexpr float kMaxGlyphSide = static_cast<float>(kMaxImageSide);
    // Fractions are refused rather than cut off: [16, 20] passes, [16.5, 20] does not. This makes
    // the casts to int below exact.
    if (glyph && !(glyph->x >= 1 && glyph->y >= 1 && glyph->x <= kMaxGlyphSide &&
                   glyph->y <= kMaxGlyphSide && glyph->x == std::floor(glyph->x) &&
                   glyph->y == std::floor(glyph->y))) {
        wrongType(c, "glyphSize",
                  "two whole numbers [width, height] from 1 to " + std::to_string(kMaxImageSide));
        glyph.reset();
    }
    if (!charMap || !glyph) {
        // A glyph size that was there but wrong has had its report.
        if (!charMap || !find(c, "glyphSize"))
            report(c, "digits need \"charMap\" and \"glyphSize\"; built as a plain node");
        return Node::create();
    }
    RefPtr<DigitLabel> label =
        DigitLabel::create(readString(c, "text").value_or(""), *charMap, static_cast<int>(glyph->x),
                           static_cast<int>(glyph->y), first[0]);
    if (!label)
        return Node::create();
    // A label whose char map did not load is kept, so its text and layout stay in the tree.
    if (!label->getTexture())
        report(c, "char map \"" + *charMap + "\" did not load");
    return label;
}

// Applies the keys that any kind may carry. An absent or mistyped key leaves the node's current
// value alone, so defaults come from the node classes and not from here.
void Builder::applyCommon(Current& c) {
    Node& node = *c.node;
    const Kind kind = c.info ? c.info->kind : Kind::Node;
    auto* widget = dynamic_cast<Widget*>(&node);
    auto* text = dynamic_cast<TextLabel*>(&node);

    if (auto name = readString(c, "name"))
        node.setName(*name);
    if (auto size = readPair(c, "size")) {
        // Only a known kind can be Sprite or Digits, since an unknown one counts as Node above, so
        // c.info is not null in this branch.
        if (kind == Kind::Sprite || kind == Kind::Digits)
            report(c, std::string("\"size\" does not apply to ") + std::string(c.info->name) +
                          ": its picture sets it (use \"scale\"); left out");
        else if (text)
            text->setDimensions({size->x, size->y});
        else
            node.setContentSize({size->x, size->y});
    }
    if (auto anchor = readPair(c, "anchor"))
        node.setAnchorPoint(*anchor);
    if (auto position = readPair(c, "position"))
        node.setPosition(*position);
    // A single number scales both axes and a pair scales each one. Anything else goes to readPair,
    // which reports it.
    if (const Json* scale = find(c, "scale")) {
        if (scale->IsNumber())
            node.setScale(static_cast<float>(scale->GetDouble()));
        else if (auto pair = readPair(c, "scale"))
            node.setScale(pair->x, pair->y);
    }
    if (auto rotation = readNumber(c, "rotation"))
        node.setRotation(*rotation);
    if (auto visible = readBool(c, "visible"))
        node.setVisible(*visible);
    if (auto opacity = readInt(c, "opacity")) {
        // Out of range values are refused, because the cast would wrap them: 300 would become 44.
        if (*opacity < 0 || *opacity > 255)
            wrongType(c, "opacity", "0 to 255");
        else
            node.setOpacity(static_cast<std::uint8_t>(*opacity));
    }
    if (auto z = readInt(c, "z"))
        node.setLocalZOrder(*z);
    if (auto tag = readInt(c, "tag"))
        node.setTag(*tag);

    // A node of an unknown kind has had its one report; what its kind might do with a colour
    // or with touches is not second-guessed.
    bool fullColor = text || kind == Kind::Panel || !c.info;
    if (auto color = readColor(c, "color", fullColor)) {
        if (text)
            text->setTextColor(*color);
        else if (kind == Kind::Panel)
            static_cast<Panel&>(node).setBackgroundColor(*color);
        else
            node.setColor({color->r, color->g, color->b});
    }

    for (std::string_view key : {"touch", "swallow"}) {
        std::optional<bool> on = readBool(c, key);
        if (!on || !c.info)
            continue;
        // Tests both the object and the table row, so the touch keys need a real widget whose kind
        // is also marked as one.
        if (!widget || !c.info->widget) {
            report(c, "\"" + std::string(key) +
                          "\" applies only to widgets (button, image, progress, scroll, panel); "
                          "left out");
        } else if (key == "touch") {
            widget->setTouchEnabled(*on);
        } else {
            widget->setSwallowTouches(*on);
        }
    }
}

// Handles the keys that depend on the common ones or need nothing at creation. The casts rely on
// create having returned the class that belongs to the kind.
void Builder::applyKindKeys(Current& c) {
    if (!c.info)
        return;
    switch (c.info->kind) {
        case Kind::Image:
            if (auto fit = readBool(c, "sizeToTexture"))
                static_cast<ImageView*>(c.node)->setSizeToTexture(*fit);
            break;
        case Kind::Progress:
            if (auto percent = readNumber(c, "percent"))
                static_cast<ProgressBar*>(c.node)->setPercent(*percent);
            break;
        case Kind::Scroll: {
            auto* view = static_cast<ScrollView*>(c.node);
            if (auto inner = readPair(c, "innerSize"))
                view->setInnerContainerSize({inner->x, inner->y});
            else
                view->setInnerContainerSize(view->getContentSize());
            if (auto clip = readBool(c, "clip"))
                view->setClippingEnabled(*clip);
            break;
        }
        case Kind::Panel:
            if (auto clip = readBool(c, "clip"))
                static_cast<Panel*>(c.node)->setClippingEnabled(*clip);
            break;
        case Kind::Text:
            if (auto align = readString(c, "align")) {
                auto* text = static_cast<TextLabel*>(c.node);
                if (*align == "left")
                    text->setHorizontalAlignment(TextHAlign::Left);
                else if (*align == "center")
                    text->setHorizontalAlignment(TextHAlign::Center);
                else if (*align == "right")
                    text->setHorizontalAlignment(TextHAlign::Right);
                else
                    wrongType(c, "align", "\"left\", \"center\" or \"right\"");
            }
            break;
        default:
            break;
    }
}

void Builder::checkKeys(const Current& c) const {
    // The keys of an unknown kind are its own business; its kind error says enough.
    if (!c.info)
        return;
    // Keys are judged by the node's own kind: "pressed" is fine on a button and reported on an
    // image.
    for (auto it = c.json.MemberBegin(); it != c.json.MemberEnd(); ++it) {
        std::string_view key(it->name.GetString(), it->name.GetStringLength());
        if (!contains(kCommonKeys, key) && !contains(c.info->keys, key))
            report(c, "unknown key \"" + std::string(key) + "\" for a " +
                          std::string(c.info->name) + "; left out");
    }
}

// Builds each child completely, its own children included, before adding it, so the array order is
// the order of adding.
void Builder::buildChildren(Current& c) {
    const Json* children = find(c, "children");
    if (!children)
        return;
    if (!children->IsArray()) {
        wrongType(c, "children", "an array of nodes");
        return;
    }
    auto* scroll = dynamic_cast<ScrollView*>(c.node);
    for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
        // The slot is the index in the file's array. A child that is left out still uses up its
        // number, so "#2" is always the third entry.
        std::string slot = "#" + std::to_string(i);
        const Json& child = (*children)[i];
        if (!child.IsObject()) {
            report(c, "child " + slot + " is not an object; left out");
            continue;
        }
        RefPtr<Node> node = build(child, c.path, slot);
        // A scroll view receives its children through its own type's addChild.
        if (scroll)
            scroll->addChild(node);
        else
            c.node->addChild(node);
    }
}

}  // namespace

RefPtr<Node> loadLayoutFromString(const std::string& text, const std::string& fileName) {
    rapidjson::Document document;
    if (const std::optional<JsonParseError> error = parseJson(text, document)) {
        reportContentError(fileName, error->position, error->what);
        return nullptr;
    }
    // The builder looks up members straight away, which is allowed only on an object, so an array
    // or a bare value has to stop here.
    if (!document.IsObject()) {
        reportContentError(fileName, "a layout is one JSON object, its root node");
        return nullptr;
    }
    Builder builder(fileName);
    // The document owns all the JSON values and lives until this call returns.
    return builder.build(document, "", "(root)");
}

RefPtr<Node> loadLayout(const std::string& fileName) {
    // Read, and reported, by its full path, as the other readers name their files.
    const std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    std::optional<std::string> text =
        path.empty() ? std::nullopt : FileUtils::getInstance().getStringFromFile(path);
    if (!text) {
        reportContentError(path.empty() ? fileName : path, "layout file not found");
        return nullptr;
    }
    return loadLayoutFromString(*text, path);
}

}  // namespace eng
