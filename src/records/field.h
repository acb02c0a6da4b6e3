// How a record declares its fields, once: key, member and, from the member's
// type, whether the field is optional. That one declaration drives the object
// form and the array form of reading and the writer.
//
//   struct YearFigures {
//     std::int64_t revenueCents{};
//     std::uint32_t employees{};
//     static constexpr std::string_view kName = "YearFigures";
//     static constexpr auto fields() {
//       return std::tuple{field("revenueCents", &YearFigures::revenueCents),
//                         field("employees", &YearFigures::employees)};
//     }
//   };
//
// A record written as a JSON array instead of an object (no keys) also says
// `static constexpr bool kAsArray = true;` and may leave its keys empty.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace orv::records {

template <class Record, class Member>
struct Field {
  using member_type = Member;
  std::string_view key;
  Member Record::*member;
  // In the array form the array may end before this (optional) field: it is
  // then none and reading goes on with the next field.
  bool none_when_array_ends = false;

  constexpr Field none_at_array_end() const {
    Field copy = *this;
    copy.none_when_array_ends = true;
    return copy;
  }
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view key, Member Record::*member) {
  return {key, member};
}

template <class T>
concept RecordType = requires {
  { T::kName } -> std::convertible_to<std::string_view>;
  T::fields();
};

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

template <class T>
inline constexpr bool is_vector_v = false;
template <class T, class A>
inline constexpr bool is_vector_v<std::vector<T, A>> = true;

template <RecordType R>
inline constexpr bool written_as_array_v = requires { requires R::kAsArray; };

template <RecordType R>
inline constexpr std::size_t field_count_v = std::tuple_size_v<decltype(R::fields())>;

// Calls f(index, field) for each field in declared order while f returns true;
// returns false when f stopped the walk.
template <RecordType R, class F>
constexpr bool for_each_field(F&& f) {
  constexpr auto fields = R::fields();
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (f(std::integral_constant<std::size_t, I>{}, std::get<I>(fields)) && ...);
  }(std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
}

}  // namespace orv::records
