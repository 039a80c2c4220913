#pragma once
// Type identities, type-erased values and typed node ids shared by both
// reactive contexts.
//
// Values live in the graph type-erased: a shared box whose virtual table
// gives the value's type identity, its equality and, for small plain-data
// types, a raw byte copy. The typed API wraps ids in SlotId<T> / CellId<T>
// so that a caller cannot mix value types by accident; the stored type
// identity catches what the typed ids cannot (ids built by hand, factories).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quenlet {

using NodeId = std::uint64_t;

// Identity of a C++ type: 128 bits hashed from the compiler's spelling of
// the type name (stable between runs and printable) plus the address of a
// per-type tag. The tag keeps apart types that share a spelling, such as
// same-named types in the anonymous namespaces of two source files.
struct TypeId {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
  const void* tag = nullptr;
  friend bool operator==(const TypeId&, const TypeId&) = default;
};

// "TypeId(0x<32 hex digits>)".
std::string to_string(const TypeId& id);

namespace detail {

constexpr std::uint64_t fnv1a64(std::string_view text, std::uint64_t basis) {
  std::uint64_t h = basis;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

template <class T>
constexpr std::string_view type_spelling() {
  return __PRETTY_FUNCTION__;
}

template <class T>
inline constexpr char kTypeTag = 0;

}  // namespace detail

template <class T>
inline TypeId type_id_of() {
  constexpr std::string_view name = detail::type_spelling<T>();
  constexpr std::uint64_t hi = detail::fnv1a64(name, 0xcbf29ce484222325ULL);
  constexpr std::uint64_t lo = detail::fnv1a64(name, 0x84222325cbf29ce4ULL);
  return TypeId{hi, lo, &detail::kTypeTag<T>};
}

// A value of some type, shared between the graph and its readers.
class AnyValue {
 public:
  virtual ~AnyValue() = default;
  virtual TypeId type() const = 0;
  // Equality by the value type's operator==; false for another type.
  virtual bool equals(const AnyValue& other) const = 0;
  // For plain-data types of at most `capacity` bytes: copies the bytes and
  // returns their count; otherwise returns 0.
  virtual std::size_t copy_bytes(void* out, std::size_t capacity) const = 0;
};

using SharedValue = std::shared_ptr<const AnyValue>;

template <class T>
constexpr bool kIsPlainData = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

template <class T>
class Boxed final : public AnyValue {
 public:
  explicit Boxed(T v) : value(std::move(v)) {}
  TypeId type() const override { return type_id_of<T>(); }
  bool equals(const AnyValue& other) const override {
    if constexpr (std::equality_comparable<T>) {
      if (other.type() != type_id_of<T>()) return false;
      return value == static_cast<const Boxed<T>&>(other).value;
    } else {
      return false;  // a type without equality counts every value as new
    }
  }
  std::size_t copy_bytes(void* out, std::size_t capacity) const override {
    if constexpr (kIsPlainData<T>) {
      if (sizeof(T) <= capacity) {
        std::memcpy(out, &value, sizeof(T));
        return sizeof(T);
      }
    }
    (void)out;
    (void)capacity;
    return 0;
  }
  T value;
};

template <class T>
SharedValue box(T value) {
  return std::make_shared<const Boxed<T>>(std::move(value));
}

// The caller has checked the type identity.
template <class T>
const T& unbox(const AnyValue& value) {
  return static_cast<const Boxed<T>&>(value).value;
}

// Typed node ids. The id itself carries no type; the parameter only keeps
// the typed API honest.
template <class T>
struct SlotId {
  NodeId id = 0;
  friend bool operator==(const SlotId&, const SlotId&) = default;
};

template <class T>
struct CellId {
  NodeId id = 0;
  friend bool operator==(const CellId&, const CellId&) = default;
};

// "SlotId(7)".
std::string slot_id_debug(NodeId id);
// The alternate form: the id on its own indented line followed by a comma.
std::string slot_id_debug_pretty(NodeId id);

template <class T>
std::ostream& operator<<(std::ostream& out, const SlotId<T>& id) {
  return out << slot_id_debug(id.id);
}

template <class T>
std::ostream& operator<<(std::ostream& out, const CellId<T>& id) {
  return out << "CellId(" << id.id << ")";
}

// Fixed hash of node ids: the id times the golden-ratio constant, then the
// SplitMix64 finalizer. Unseeded, so behaviour does not change between runs.
constexpr std::uint64_t hash_node_id(NodeId id) {
  std::uint64_t x = id * 0x9e3779b97f4a7c15ULL;
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

struct NodeIdHash {
  std::size_t operator()(NodeId id) const { return static_cast<std::size_t>(hash_node_id(id)); }
};

// Per-thread random hash keys for keyed maps: drawn from the operating
// system's random source on the thread's first use; every map created takes
// the current keys and advances the first.
std::pair<std::uint64_t, std::uint64_t> next_map_hash_keys();

// Hash for text-keyed (and other keyed) maps, seeded per map.
template <class K, class Hash = std::hash<K>>
struct SeededHash {
  std::uint64_t seed = 0;
  std::size_t operator()(const K& key) const {
    return static_cast<std::size_t>(hash_node_id(static_cast<std::uint64_t>(Hash{}(key)) ^ seed));
  }
};

// The text of the stop raised when a slot depends on itself.
std::string circular_dependency_message(NodeId slot);

}  // namespace quenlet
