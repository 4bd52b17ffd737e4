#pragma once

#include "Korvo/Object.h"
#include "Korvo/Params.h"
#include "Korvo/Range.h"
#include "Korvo/RefPtr.h"
#include "KorvoShared/SubDocHandler.h"

#include <string>
#include <vector>

// One movement parameter set of a monster type: every attribute of its
// element, handed unchanged to the mover, and its weight in the random pick.
class MonsterMoveParams : public engine::Object {
public:
    MonsterMoveParams();
    // Every attribute; "weight" is read as a float, 1.0 when absent.
    explicit MonsterMoveParams(const engine::Params& attributes);

    const engine::Params& getParams() const { return m_params; }
    float getWeight() const { return m_weight; }

private:
    engine::Params m_params;
    float m_weight;
};

// One monster type of the monster manifest.
class MonsterManifestEntry : public engine::Object {
public:
    MonsterManifestEntry();

    // The four attributes of a "monsterType" element.
    void readAttributes(const engine::Params& attributes);
    void addMoveParams(const MonsterMoveParams& params);
    void setFleeParams(const MonsterMoveParams& params);
    void setClassParams(const engine::Params& params);

    const std::string& getName() const { return m_name; }
    const std::string& getAIClass() const { return m_aiClass; }
    const std::string& getEditorImg() const { return m_editorImg; }
    const engine::Range<int>& getMoveChangeFreq() const { return m_moveChangeFreq; }
    const MonsterMoveParams& getFleeParams() const { return m_fleeParams; }
    const engine::Params& getClassParams() const { return m_classParams; }

    int getMoveParamsCount() const { return static_cast<int>(m_moveParams.size()); }
    // index from 0 to getMoveParamsCount() - 1.
    const MonsterMoveParams& getMoveParams(int index) const;
    // A set drawn by weight. The manifest refuses types without a set; one
    // built without any answers an empty set.
    const MonsterMoveParams& pickMoveParams() const;
    // The set a draw r from 0 up to getTotalWeight() picks: the first whose
    // running sum of weights reaches r. A weight below 0 or not finite counts
    // as 0; a draw past every sum picks the last set.
    const MonsterMoveParams& pickMoveParamsAt(float r) const;
    float getTotalWeight() const;

private:
    std::string m_name;
    std::string m_aiClass;
    std::string m_editorImg;
    engine::Range<int> m_moveChangeFreq;
    std::vector<MonsterMoveParams> m_moveParams;
    engine::Params m_classParams;
    MonsterMoveParams m_fleeParams;
};

// Reads the children of one "monsterType" element into its entry.
class MonsterManifestEntryDocHandler : public SubDocHandler {
public:
    MonsterManifestEntryDocHandler(const std::string& tagName, MasterDocHandler* master,
        MonsterManifestEntry* entry, const engine::Params& attributes);

    void startElement(const std::string& tag, engine::Params& attributes) override;

private:
    RefPtr<MonsterManifestEntry> m_entry;
};
