#pragma once
#include <QString>
#include <deque>

// One question to the logger: its six-digit text HHHLLL and its 16-bit address H*256+L.
struct Question {
    QString text;
    int address = 0;
};

// The first-in first-out queue of questions. The head stays until an answer removes it.
class QuestionQueue {
public:
    // The text HHHLLL of an address: its high and low byte as three digits each.
    static QString textFor(int address);
    // H and L read from a question text (characters 1..3 and 4..6); false when the text
    // is not six digits or a part is above 255.
    static bool parseText(const QString& text, int& high, int& low);

    void append(const QString& text, int address);
    void appendAddress(int address) { append(textFor(address), address); }

    bool isEmpty() const { return entries.empty(); }
    int size() const { return int(entries.size()); }
    // The head; only valid while the queue is not empty.
    const Question& head() const { return entries.front(); }
    const Question& at(int index) const { return entries[size_t(index)]; }
    void removeHead();
    void clear() { entries.clear(); }

private:
    std::deque<Question> entries;
};
