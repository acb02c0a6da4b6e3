#include "app/dispatcher.h"

#include <exception>
#include <thread>

#include <fmt/format.h>

#include "app/commands.h"
#include "app/json_body.h"
#include "app/refusals.h"
#include "app/registry.h"
#include "app/session.h"
#include "app/thread_pool.h"
#include "records/write.h"

namespace orv::app {
namespace {

Answer error_answer(std::string_view text) {
  Answer answer;
  records::write_text(answer.json, text);
  return answer;
}

}  // namespace

struct Dispatcher::Impl {
  Impl(Services s, Registry r)
      : services(s), registry(std::move(r)), pool(std::thread::hardware_concurrency()), commands(1, 1) {}

  // The command, or nothing after answering why there is none. A body that is
  // no JSON is refused first, as if it had been parsed before the lookup.
  const Command* find(std::string_view name, const Body& body, const Responder& respond) const {
    if (const Command* command = registry.find(name)) return command;
    if (const auto* text = std::get_if<JsonText>(&body)) {
      if (auto refused = refuse_json_body(text->text)) {
        respond(error_answer(*refused));
        return nullptr;
      }
    }
    if (name.starts_with("plugin:")) {
      respond(error_answer(refusal::not_allowed_by_acl(name)));
    } else {
      respond(error_answer(fmt::format("Command {} not found", name)));
    }
    return nullptr;
  }

  void post(const Command& command, Body body, Responder respond) {
    if (command.off_queue) return post_in_turn(command, std::move(body), std::move(respond));
    ThreadPool& queue = command.kind == CommandKind::Sync ? commands : pool;
    queue.post([this, &command, body = std::move(body), respond = std::move(respond)]() mutable {
      respond(run(command, std::move(body)));
    });
  }

  // Waits its turn in the ordered queue, so it starts after the calls before
  // it and acts as whoever is signed in then (a later sign-out included), and
  // runs on the pool, where the calls behind it pass.
  void post_in_turn(const Command& command, Body body, Responder respond) {
    commands.post([this, &command, body = std::move(body), respond = std::move(respond)]() mutable {
      pool.post([this, &command, user = session.current(), body = std::move(body),
                 respond = std::move(respond)]() mutable { respond(run(command, std::move(body), &user)); });
    });
  }

  // `user_at_turn`: who acts, for a call that took its turn earlier (post_in_turn).
  Answer run(const Command& command, Body body, const std::optional<SignedInUser>* user_at_turn = nullptr) {
    if (const auto* text = std::get_if<JsonText>(&body); text && !command.streams_lists) {
      auto parsed = parse_json_body(text->text);
      if (!parsed) return error_answer(parsed.error());
      body = std::move(*parsed);  // the text is let go: the parsed value is all that is kept
    }
    return run_parsed(command, body, user_at_turn);
  }

  Answer run_parsed(const Command& command, const Body& body, const std::optional<SignedInUser>* user_at_turn) {
    Call call(command.name, session, services);
    if (user_at_turn) call.act_as(*user_at_turn);
    Reply reply;
    try {
      reply = command.run(body, call);
    } catch (const std::exception& e) {
      // Nothing may escape to the window's event loop or a worker thread.
      reply = unexpected(fmt::format("internal error in {}: {}", command.name, e.what()));
    }
    if (!reply) return error_answer(reply.error());
    return Answer{true, std::move(*reply)};
  }

  Services services;
  Registry registry;
  Session session;
  // Last, so they are stopped first: queued tasks still find everything above.
  // The command thread stops before the pool it hands commands on to.
  ThreadPool pool;
  ThreadPool commands;  // one thread: the synchronous commands, in order
};

Dispatcher::Dispatcher(Services services) : Dispatcher(services, app_registry()) {}

Dispatcher::Dispatcher(Services services, Registry commands)
    : impl_(std::make_unique<Impl>(services, std::move(commands))) {}

Dispatcher::~Dispatcher() = default;

void Dispatcher::invoke(std::string_view name, Body body, Responder respond) {
  const Command* command = impl_->find(name, body, respond);
  if (!command) return;
  if (command->kind == CommandKind::Sync) {
    respond(impl_->run(*command, std::move(body)));
    return;
  }
  impl_->post(*command, std::move(body), std::move(respond));
}

void Dispatcher::submit(std::string_view name, Body body, Responder respond) {
  const Command* command = impl_->find(name, body, respond);
  if (!command) return;
  impl_->post(*command, std::move(body), std::move(respond));
}

void Dispatcher::sign_out() { impl_->session.sign_out(); }

void Dispatcher::submit_sign_out() {
  impl_->commands.post([impl = impl_.get()] { impl->session.sign_out(); });
}

}  // namespace orv::app
