/*
 * Supplies the read and write functions through which tweens reach a property, as templates over
 * the target type or the setter type. A target only needs members of the right names, such as
 * GetColor and SetColor, so its class is not included here. Every function has the Accessor
 * signature and passes its value in a Vec4, with single floats in x. The named variants also take
 * the property name from the cold TweenExtra part, and the value tweens take their getter or
 * setter from the slot or from TweenExtra.
 */
#pragma once
// Internal: how each kind of tween reads and writes its property. The templates serve targets
// defined in other modules (images, graphics, materials) without this module knowing them.

#include <new>
#include <type_traits>

#include "engine/tween/detail/slot.h"

namespace engine::detail {

// ---- components of other modules ----------------------------------------------------------

template <class T>
struct FillAccess {
  static Vec4 Read(TweenSlot& s, TweenExtra&) { return {static_cast<float>(static_cast<T*>(s.object)->FillAmount()), 0, 0, 0}; }
  static void Write(TweenSlot& s, TweenExtra&, const Vec4& v) { static_cast<T*>(s.object)->SetFillAmount(v.x); }
  // A slot stores just a pointer to its accessor, so the table must outlive the tween; a static
  // member does, with one table per T.
  static constexpr Accessor kAccess{&Read, &Write};
};

template <class T>
struct ColorAccess {
  static Vec4 Read(TweenSlot& s, TweenExtra&) { return ToVec4(static_cast<Color>(static_cast<T*>(s.object)->GetColor())); }
  static void Write(TweenSlot& s, TweenExtra&, const Vec4& v) { static_cast<T*>(s.object)->SetColor(FromVec4<Color>(v)); }
  static constexpr Accessor kAccess{&Read, &Write};
};

template <class T>
struct AlphaAccess {
  // The alpha travels in x, not in w where a whole colour keeps it, so start and end values of an
  // alpha tween must be built from a single float.
  static Vec4 Read(TweenSlot& s, TweenExtra&) { return {static_cast<Color>(static_cast<T*>(s.object)->GetColor()).a, 0, 0, 0}; }
  static void Write(TweenSlot& s, TweenExtra&, const Vec4& v) {
    T* t = static_cast<T*>(s.object);
    // The colour is fetched again on every write and only its alpha replaced, so red, green and
    // blue set by other code during the tween are kept.
    Color c = t->GetColor();
    c.a = v.x;
    t->SetColor(c);
  }
  static constexpr Accessor kAccess{&Read, &Write};
};

template <class T>
struct NamedColorAccess {
  static Vec4 Read(TweenSlot& s, TweenExtra& x) { return ToVec4(static_cast<Color>(static_cast<T*>(s.object)->GetColor(x.property))); }
  static void Write(TweenSlot& s, TweenExtra& x, const Vec4& v) { static_cast<T*>(s.object)->SetColor(x.property, FromVec4<Color>(v)); }
  static constexpr Accessor kAccess{&Read, &Write};
};

template <class T>
struct NamedAlphaAccess {
  static Vec4 Read(TweenSlot& s, TweenExtra& x) { return {static_cast<Color>(static_cast<T*>(s.object)->GetColor(x.property)).a, 0, 0, 0}; }
  static void Write(TweenSlot& s, TweenExtra& x, const Vec4& v) {
    T* t = static_cast<T*>(s.object);
    Color c = t->GetColor(x.property);
    c.a = v.x;
    t->SetColor(x.property, c);
  }
  static constexpr Accessor kAccess{&Read, &Write};
};

template <class T>
struct NamedFloatAccess {
  static Vec4 Read(TweenSlot& s, TweenExtra& x) { return {static_cast<float>(static_cast<T*>(s.object)->GetFloat(x.property)), 0, 0, 0}; }
  static void Write(TweenSlot& s, TweenExtra& x, const Vec4& v) { static_cast<T*>(s.object)->SetFloat(x.property, v.x); }
  static constexpr Accessor kAccess{&Read, &Write};
};

// ---- getter / setter tweens ----------------------------------------------------------------

/// Setters small and plain enough to live in the slot itself (no allocation, no indirection).
template <class S>
inline constexpr bool kInlineSetter = sizeof(S) <= sizeof(SlotParams::setter) && alignof(S) <= 8 &&
                                      std::is_trivially_copyable_v<S> && std::is_trivially_destructible_v<S>;

// Without a getter the start value is whatever the slot's `a` already holds, so `a` must be filled
// in before the first read.
inline Vec4 ReadGetter(TweenSlot& s, TweenExtra& x) { return x.getter ? x.getter() : s.a; }

template <class V, class S>
struct InlineSetterAccess {
  // The setter object lives in the raw bytes of the parameter union, so S must be exactly the type
  // constructed there, and such a tween cannot also use the punch, jump or sequence parameters.
  // std::launder is needed to reach an object created inside a byte array.
  static void Write(TweenSlot& s, TweenExtra&, const Vec4& v) {
    (*std::launder(reinterpret_cast<S*>(s.p.setter)))(FromVec4<V>(v));
  }
  static constexpr Accessor kAccess{&ReadGetter, &Write};
};

struct HeapSetterAccess {
  static void Write(TweenSlot&, TweenExtra& x, const Vec4& v) {
    // Calling an empty std::function throws std::bad_function_call, so a tween without a setter
    // writes nothing.
    if (x.setter) x.setter(v);
  }
  static constexpr Accessor kAccess{&ReadGetter, &Write};
};

// ---- transforms (defined in accessors.cpp) --------------------------------------------------

extern const Accessor kPositionAccess;        // world position
extern const Accessor kLocalPositionAccess;
extern const Accessor kEulerAccess;           // world rotation as Euler degrees
extern const Accessor kLocalEulerAccess;
extern const Accessor kRotationAccess;        // world rotation as a quaternion
extern const Accessor kLocalRotationAccess;
extern const Accessor kLocalScaleAccess;
extern const Accessor kAnchorPosAccess;       // RectTransform anchored position
extern const Accessor kSizeDeltaAccess;

}  // namespace engine::detail
