#pragma once

#include "Korvo/Component.h"

#include <cstdint>
#include <string>
#include <vector>

// Shows a text as if it were being typed: characters appear at a set speed,
// the text wraps word by word inside a width, and the typing pauses after
// every full stop. A backslash and 'n' start a new line at the later-line
// indent; a backslash before any other character escapes it.
class TextTyper : public engine::Component {
public:
    TextTyper();
    ~TextTyper() override;

    std::string getClassName() const override;
    void draw(engine::DrawContext* dc) override;
    // One typing step whenever the step timer runs out.
    void update(engine::UpdateContext* context) override;
    // The bounds stay as they are.
    void updateBounds() override;

    // Tokenizes the text and resets: idle, nothing typed.
    virtual void setText(const std::string& text);
    virtual void setTypingParams(float wrapWidth, float charsPerSecond, float stopDelay);
    virtual void setIndents(float firstIndent, float indent);
    // Nothing typed, updates masked.
    virtual void reset();
    // Typing goes on from where it stands, with a step at the next update.
    virtual void start();
    virtual void stop();
    virtual void revealAll();
    virtual bool isDone() const { return m_revealed >= m_length; }
    // Words, single-space tokens and newline tokens.
    virtual void tokenize(const std::string& text);
    // The index of the first '.' at or after from and below to, else -1.
    virtual int32_t findStop(int32_t from, int32_t to) const;

    const std::vector<std::string>& getTokens() const { return m_tokens; }
    int32_t getRevealed() const { return m_revealed; }

private:
    std::vector<std::string> m_tokens;
    std::string m_text;
    int32_t m_revealed;
    int32_t m_searchFrom;
    int32_t m_length;
    float m_wrapWidth;
    float m_charsPerSecond;
    float m_stopDelay;
    float m_timer;
    float m_firstIndent;
    float m_indent;
};
