// The command registry: one declarative line per command, saying its name,
// whether it runs on the caller's thread or the worker pool (and whether it
// waits on something outside the program), who may call it,
// which function serves it and its arguments in reading order, each with its
// key, its reader type and the marks that say who acts.
//
//   registry.add(sync("auth_user_firms", access::signed_in, auth::list_user_firms,
//                     arg<std::int64_t>("userId").own_user_unless_admin()));
//   registry.add(async("cli_upload", access::..., commands::client_upload,
//                      arg<std::int64_t>("clientId"), arg<std::int64_t>("userId").acting_user()));
//   registry.add(sync("eng_ocr_image", access::..., ocr_image, arg<std::string>("path")).waits_outside());
//
// A command function takes its arguments as typed values in declared order,
// optionally preceded by `Call&`, and returns a value, nothing, or a
// Result whose error is a text or has display(). Its answer is written by the
// record writers; an error is answered as its display text.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/access.h"
#include "app/arguments.h"
#include "app/call.h"
#include "app/marks.h"
#include "app/streamed_body.h"
#include "platform/large_buffers.h"
#include "records/values.h"
#include "records/write.h"

namespace orv::app {

enum class CommandKind { Sync, Async };

// The JSON text of a result, or the error text.
using Reply = Result<std::string, std::string>;

// The reader type of an argument, as the command tables spell it: "s", "i",
// "i?", "s?", "b", "[s]", "y", a record's name, or "[Name]" for a list of them.
template <class T>
std::string argument_type_name() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "s";
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return "i";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "b";
  } else if constexpr (std::is_same_v<T, records::Bytes>) {
    return "y";
  } else if constexpr (records::is_optional_v<T>) {
    return argument_type_name<typename T::value_type>() + "?";
  } else if constexpr (records::RecordType<T>) {
    return std::string(T::kName);
  } else if constexpr (records::detail::is_vector_v<T>) {
    return "[" + argument_type_name<typename T::value_type>() + "]";
  } else {
    static_assert(sizeof(T) == 0, "no reader type name for this argument type");
  }
}

// Stops the program at start-up when in_scope() is given a mark kind that
// does not name a client.
void require_scope_mark(MarkKind kind);

// One argument: its key and the marks read from its value.
template <class T>
class Arg {
 public:
  using Type = T;
  explicit Arg(std::string key) : key_(std::move(key)) {}

  std::string_view key() const { return key_; }

  // The argument itself names who acts (an id or optional id; a role text).
  Arg acting_user() && { return std::move(*this).mark_self(MarkKind::ActingUser); }
  Arg acting_role() && { return std::move(*this).mark_self(MarkKind::ActingRole); }
  Arg acting_firm() && { return std::move(*this).mark_self(MarkKind::ActingFirm); }
  // A field of the record argument names who acts.
  template <class R, class M>
    requires std::same_as<R, T>
  Arg acting_user(M R::*field) && {
    return std::move(*this).mark_field(MarkKind::ActingUser, field);
  }
  template <class R, class M>
    requires std::same_as<R, T>
  Arg acting_role(M R::*field) && {
    return std::move(*this).mark_field(MarkKind::ActingRole, field);
  }
  template <class R, class M>
    requires std::same_as<R, T>
  Arg acting_firm(M R::*field) && {
    return std::move(*this).mark_field(MarkKind::ActingFirm, field);
  }
  // Anyone but an admin may name only itself here.
  Arg own_user_unless_admin() && { return std::move(*this).mark_self(MarkKind::OwnUserUnlessAdmin); }
  // A client user may name only itself here; staff any user.
  Arg own_user_if_client() && { return std::move(*this).mark_self(MarkKind::OwnUserIfClient); }
  // The argument (or a field of the record argument) names a client that must
  // be in the caller's scope: by its id, or through a record of it (`via`, a
  // scope mark kind; see access.h).
  Arg in_scope(MarkKind via = MarkKind::ClientId) && {
    require_scope_mark(via);
    return std::move(*this).mark_self(via);
  }
  template <class R, class M>
    requires std::same_as<R, T>
  Arg in_scope(M R::*field, MarkKind via = MarkKind::ClientId) && {
    require_scope_mark(via);
    return std::move(*this).mark_field(via, field);
  }

  void collect_marks(const T& value, std::vector<Mark>& out) const {
    for (const auto& [kind, get] : marks_) out.push_back(Mark{kind, get(value)});
  }
  void collect_mark_kinds(std::vector<MarkKind>& out) const {
    for (const auto& mark : marks_) out.push_back(mark.first);
  }

 private:
  Arg mark_self(MarkKind kind) && {
    marks_.emplace_back(kind, [](const T& v) { return mark_value(v); });
    return std::move(*this);
  }
  template <class R, class M>
  Arg mark_field(MarkKind kind, M R::*field) && {
    marks_.emplace_back(kind, [field](const T& v) { return mark_value(v.*field); });
    return std::move(*this);
  }

  std::string key_;
  std::vector<std::pair<MarkKind, std::function<MarkValue(const T&)>>> marks_;
};

template <class T>
Arg<T> arg(std::string_view key) {
  return Arg<T>(std::string(key));
}

struct ArgumentSpec {
  std::string key;
  std::string type;
  bool operator==(const ArgumentSpec&) const = default;
};

struct Command {
  std::string name;
  CommandKind kind = CommandKind::Sync;
  std::vector<ArgumentSpec> arguments;
  Access access;
  // Takes its body as JSON text (JsonText) and reads its lists of records as
  // they stream; every other command is handed its body parsed.
  bool streams_lists = false;
  // A synchronous command that waits on an outside program or service, or
  // copies files (see waits_outside()).
  bool off_queue = false;
  // Reads the arguments, runs the acting-user check and the access rule, then
  // the command function.
  std::function<Reply(const Body& body, Call& call)> run;

  // Marks a synchronous command that may take minutes (OCR, mail, copies).
  // Submitted by a transport, it still waits its turn in the ordered queue,
  // so it sees every write of the calls before it and acts as whoever is
  // signed in then; it runs on the worker pool, so the calls behind it pass.
  Command waits_outside() && {
    off_queue = true;
    return std::move(*this);
  }
};

namespace detail {

template <class T>
inline constexpr bool is_result_v = false;
template <class T, class E>
inline constexpr bool is_result_v<Result<T, E>> = true;

template <class E>
std::string error_text(const E& error) {
  if constexpr (std::is_convertible_v<const E&, std::string>) {
    return std::string(error);
  } else {
    return error.display();
  }
}

// An answer's JSON text; a large one on huge pages.
template <class T>
std::string answer_text(const T& value) {
  return records::to_json_text(value, [](std::string& text) { platform::prefer_huge_pages(text.data(), text.capacity()); });
}

// A command function's outcome as the answer's JSON text or error text.
template <class R>
Reply to_reply(R&& outcome) {
  using V = std::remove_cvref_t<R>;
  if constexpr (is_result_v<V>) {
    if (!outcome) return unexpected(error_text(outcome.error()));
    if constexpr (std::is_void_v<typename V::value_type>) {
      return std::string("null");
    } else {
      return answer_text(*outcome);
    }
  } else {
    return answer_text(outcome);
  }
}

// Calls the function with the call first when it asks for it.
template <class F, class... A>
decltype(auto) invoke_command(const F& fn, Call& call, A&&... args) {
  if constexpr (std::is_invocable_v<const F&, Call&, A...>) {
    return std::invoke(fn, call, std::forward<A>(args)...);
  } else {
    return std::invoke(fn, std::forward<A>(args)...);
  }
}

template <class F, class... A>
Reply call_function(const F& fn, Call& call, std::tuple<std::optional<A>...>& values) {
  return std::apply(
      [&](std::optional<A>&... v) -> Reply {
        if constexpr (std::is_void_v<decltype(invoke_command(fn, call, std::move(*v)...))>) {
          invoke_command(fn, call, std::move(*v)...);
          return std::string("null");
        } else {
          return to_reply(invoke_command(fn, call, std::move(*v)...));
        }
      },
      values);
}

// Takes the signed-in user for the call, then runs the acting-user check on
// the acting marks and the access rule with the other marks. Nothing when the
// call may go on, else the text that refuses it.
std::optional<std::string> admit(Call& call, const Access& access, std::vector<Mark> marks);

// Stops the program at start-up when a command's marks do not fit its rule: a
// scope mark without its lookup, a scope mark on a rule that does not check
// clients in scope, or a rule that lets client users in on a client of their
// own without any argument naming that client.
void check_marks_fit_rule(std::string_view name, const Access& access, const std::vector<MarkKind>& kinds);

template <class T>
inline constexpr bool is_record_list_v = false;
template <records::RecordType R>
inline constexpr bool is_record_list_v<std::vector<R>> = true;

// The sink that streams an argument's list of records; nothing for the rest.
template <class T>
struct ListSinkOf {
  using type = std::monostate;
};
template <records::RecordType R>
struct ListSinkOf<std::vector<R>> {
  using type = RecordListSink<R>;
};
template <class T>
using ListSinkFor = typename ListSinkOf<T>::type;

inline void add_streamed_list(std::string_view, std::monostate&, std::vector<StreamedList>&) {}
template <records::RecordType R>
void add_streamed_list(std::string_view key, RecordListSink<R>& sink, std::vector<StreamedList>& lists) {
  lists.push_back({key, &sink});
}

// A streamed list as it was read, or the argument read from the body's other
// members (a list key whose value was no array included) as usual.
template <class T>
Result<T, std::string> read_streamed_argument(ListSinkFor<T>& sink, const Body& rest, std::string_view command,
                                              std::string_view key) {
  if constexpr (is_record_list_v<T>) {
    if (sink.seen() == ListSinkFor<T>::Seen::AsList) {
      auto list = std::move(sink).take_result();
      if (!list) return unexpected(invalid_args(key, command, list.error()));
      return list;
    }
  }
  return read_argument<T>(rest, command, key);
}

template <class A>
ArgumentSpec argument_spec(const Arg<A>& a) {
  return {std::string(a.key()), argument_type_name<A>()};
}

template <class F, class... A>
Command make_command(std::string_view name, CommandKind kind, Access access, F fn, Arg<A>... args) {
  Command command{std::string(name), kind, {argument_spec(args)...}, access, false, false, {}};
  std::vector<MarkKind> kinds;
  (args.collect_mark_kinds(kinds), ...);
  check_marks_fit_rule(name, access, kinds);
  command.streams_lists = (is_record_list_v<A> || ...);
  command.run = [fn = std::move(fn), args = std::tuple<Arg<A>...>(std::move(args)...), access](
                    const Body& body, Call& call) -> Reply {
    std::tuple<std::optional<A>...> values;
    std::string error;
    // Declared order; the first argument that fails ends the call.
    const auto read_all = [&](const auto& read_one) {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ([&] {
          auto value = read_one(std::integral_constant<std::size_t, I>{}, std::get<I>(args));
          if (!value) {
            error = std::move(value.error());
            return false;
          }
          std::get<I>(values).emplace(std::move(*value));
          return true;
        }() && ...);
      }(std::index_sequence_for<A...>{});
    };
    bool read = false;
    if (const auto* text = std::get_if<JsonText>(&body)) {
      std::tuple<ListSinkFor<A>...> sinks;
      std::vector<StreamedList> lists;
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (add_streamed_list(std::get<I>(args).key(), std::get<I>(sinks), lists), ...);
      }(std::index_sequence_for<A...>{});
      auto rest = read_streamed_body(text->text, lists);
      if (!rest) return unexpected(std::move(rest.error()));
      const Body rest_body{std::move(*rest)};
      read = read_all([&]<std::size_t I, class T>(std::integral_constant<std::size_t, I>, const Arg<T>& a) {
        return read_streamed_argument<T>(std::get<I>(sinks), rest_body, call.command(), a.key());
      });
    } else {
      read = read_all([&]<std::size_t I, class T>(std::integral_constant<std::size_t, I>, const Arg<T>& a) {
        return read_argument<T>(body, call.command(), a.key());
      });
    }
    if (!read) return unexpected(std::move(error));

    std::vector<Mark> marks;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (std::get<I>(args).collect_marks(*std::get<I>(values), marks), ...);
    }(std::index_sequence_for<A...>{});
    if (auto refused = admit(call, access, std::move(marks))) return unexpected(std::move(*refused));
    return call_function(fn, call, values);
  };
  return command;
}

}  // namespace detail

// A command that runs on the caller's thread and answers before invoke returns.
template <class F, class... A>
Command sync(std::string_view name, Access access, F fn, Arg<A>... args) {
  return detail::make_command(name, CommandKind::Sync, access, std::move(fn), std::move(args)...);
}

// A command that runs on the worker pool and answers when it finishes.
template <class F, class... A>
Command async(std::string_view name, Access access, F fn, Arg<A>... args) {
  return detail::make_command(name, CommandKind::Async, access, std::move(fn), std::move(args)...);
}

// Exact, byte-for-byte lookup by name.
class Registry {
 public:
  // A second line with a name already registered is a programming error and
  // stops the program at start-up.
  void add(Command command);
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace orv::app
