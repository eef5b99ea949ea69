#include "scene/browser/vrml97_text.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include <Inventor/VRMLnodes/SoVRMLFontStyle.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLText.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include "scene/browser/coin_paths.h"

namespace vrmlview {
namespace {

// Coin's Text takes its font from the font name in the state, whatever the FontStyle says:
// fontconfig's names for the three families (what fc-match finds for them is on every desktop).
SbString FontName(const SoVRMLFontStyle* style) {
    SbString name = "serif";
    // The first family of the list that VRML97 knows.
    for (int i = 0; style && i < style->family.getNum(); ++i) {
        const SbString& family = style->family[i];
        if (family == "SERIF" || family == "SANS" || family == "TYPEWRITER") {
            name = family == "SANS" ? "sans" : family == "TYPEWRITER" ? "monospace" : "serif";
            break;
        }
    }
    if (style && style->style.getNum() > 0) {
        const SbString& look = style->style[0];
        if (look == "BOLD")
            name += ":Bold";
        else if (look == "ITALIC")
            name += ":Italic";
        else if (look == "BOLDITALIC")
            name += ":Bold Italic";
    }
    return name;
}

enum class Minor { Other, Middle, End };

// The minor justification of horizontal text read top to bottom (the layout matched here).
Minor MinorJustification(const SoVRMLFontStyle* style) {
    if (!style || style->justify.getNum() < 2 || !style->horizontal.getValue() ||
        !style->topToBottom.getValue())
        return Minor::Other;
    const SbString& minor = style->justify[1];
    return minor == "MIDDLE" ? Minor::Middle : minor == "END" ? Minor::End : Minor::Other;
}

const SoVRMLFontStyle* StyleOf(const SoVRMLText* text) {
    SoNode* style = text->fontStyle.getValue();
    return style && style->isOfType(SoVRMLFontStyle::getClassTypeId())
               ? static_cast<const SoVRMLFontStyle*>(style)
               : nullptr;
}

// Coin stacks the lines of MIDDLE and END text upwards, the first at the bottom: the lines in
// reverse order stack as VRML97 reads them.
void ReverseLines(SoVRMLText* text) {
    std::vector<SbString> lines;
    for (int i = 0; i < text->string.getNum(); ++i)
        lines.emplace_back(text->string[i]);
    for (std::size_t i = 0; i < lines.size(); ++i)
        text->string.set1Value(static_cast<int>(i), lines[lines.size() - 1 - i]);
    if (text->length.getNum() > 1) {
        std::vector<float> lengths(text->length.getValues(0),
                                   text->length.getValues(0) + text->length.getNum());
        for (std::size_t i = 0; i < lengths.size(); ++i)
            text->length.set1Value(static_cast<int>(i), lengths[lengths.size() - 1 - i]);
    }
}

}  // namespace

void MatchVrml97Text(SoNode* world) {
    SoSearchAction search;
    const SoPathList& paths = SearchAllOfType(search, world, SoVRMLText::getClassTypeId());
    // Each place a Shape of text is drawn: the group it is in and the Shape.
    std::vector<std::pair<SoGroup*, SoVRMLShape*>> places;
    std::set<SoVRMLText*> texts;
    std::map<SoVRMLShape*, SoVRMLText*> textOf;
    for (int i = 0; i < paths.getLength(); ++i) {
        const WholePath path(paths[i]);
        if (path.Length() < 3)
            continue;
        SoNode* shape = path.Node(path.Length() - 2);
        SoNode* group = path.Node(path.Length() - 3);
        if (!shape->isOfType(SoVRMLShape::getClassTypeId()) ||
            !group->isOfType(SoGroup::getClassTypeId()))
            continue;
        auto* text = static_cast<SoVRMLText*>(path.Tail());
        places.emplace_back(static_cast<SoGroup*>(group), static_cast<SoVRMLShape*>(shape));
        textOf[static_cast<SoVRMLShape*>(shape)] = text;
        if (texts.insert(text).second && MinorJustification(StyleOf(text)) != Minor::Other)
            ReverseLines(text);
    }
    for (auto [group, shape] : places) {
        const int index = group->findChild(shape);
        if (index < 0)
            continue;
        SoVRMLText* text = textOf[shape];
        auto* place = new SoSeparator;
        auto* font = new SoFont;
        font->name = FontName(StyleOf(text));
        // The size is the FontStyle's, which Coin's Text reads itself.
        font->size.setIgnored(TRUE);
        place->addChild(font);
        place->addChild(shape);
        const SoVRMLFontStyle* style = StyleOf(text);
        if (MinorJustification(style) == Minor::End && text->string.getNum() > 1) {
            // Coin starts END text as many lines up as it has lines after the first: the last
            // line's baseline comes back to y = 0.
            auto* shift = new SoTranslation;
            shift->translation.setValue(0,
                                        -static_cast<float>(text->string.getNum() - 1) *
                                            style->spacing.getValue() * style->size.getValue(),
                                        0);
            place->insertChild(shift, 1);
        }
        group->replaceChild(index, place);
    }
}

}  // namespace vrmlview
