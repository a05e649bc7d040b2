#pragma once
// A count of events that concern document objects (a text object marked for a new layout, say), with the object
// and its index that each of the last kKept steps stood for. Older steps are forgotten: their object reads as
// null, and whoever asks starts over from what it knows.

#include <array>

namespace pellon {

class CBasicObj;

template <unsigned kKept>
class ObjectNotes {
 public:
  // Counts one more step for `object` at `index`; returns the step's number.
  unsigned Add(const CBasicObj* object, int index) {
    ++m_generation;
    m_notes[m_generation % kKept] = Note{m_generation, object, index};
    return m_generation;
  }
  unsigned Generation() const { return m_generation; }
  // The object step `generation` stood for (and its index then), or null when the step is forgotten.
  const CBasicObj* Of(unsigned generation, int* index) const {
    const Note& note = m_notes[generation % kKept];
    if (note.generation != generation) return nullptr;
    if (index != nullptr) *index = note.index;
    return note.object;
  }

 private:
  struct Note {
    unsigned generation = 0;
    const CBasicObj* object = nullptr;
    int index = -1;
  };
  unsigned m_generation = 0;
  std::array<Note, kKept> m_notes{};
};

// The markings of text objects for a new layout, kept for the work form, which lays out only what was marked
// since it last laid out every waiting body text object.
inline constexpr unsigned kLayoutMarkingsKept = 64;
ObjectNotes<kLayoutMarkingsKept>& LayoutMarkings();

// Counts the changes of body text indexes anywhere, and the body text objects deleted (the work forms and the
// text tool check what they remember against it).
unsigned& BodyIndexGeneration();

}  // namespace pellon
