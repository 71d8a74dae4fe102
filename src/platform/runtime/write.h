#pragma once
// Write statements, as the program makes them: one or more items (texts, characters, integers in
// decimal), optionally ended by CR LF, to the console or to a named channel; then the I/O check.
//   Write("How many tests? ");
//   WriteLn(OutputChannel, TestBlock);
// Each statement reaches its channel whole at its end. While an I/O code is recorded a statement
// does nothing, and its check stops the run; the place reported is the statement's return address.

#include <charconv>
#include <concepts>
#include <string_view>
#include <type_traits>

#include "platform/base/io_result.h"
#include "platform/channels/text_channel.h"
#include "platform/console/console_ops.h"
#include "platform/runtime/io_check.h"

namespace platform {

namespace detail {

template <class Item>
concept TextItem = std::is_convertible_v<const Item&, std::string_view>;
template <class Item>
concept WriteItem = TextItem<Item> || std::integral<Item>;

template <class Item>
void PutItem(TextChannel& channel, const Item& item) {
  if constexpr (TextItem<Item>) {
    channel.Put(std::string_view(item));
  } else if constexpr (std::is_same_v<Item, char>) {
    channel.Put(std::string_view(&item, 1));
  } else {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, item).ptr;
    channel.Put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
}

template <class... Items>
void Statement(TextChannel& channel, bool lineEnd, const Items&... items) {
  if (IoErrorPending()) return;
  (PutItem(channel, items), ...);
  if (lineEnd) channel.Put("\r\n");
  channel.EndStatement();
}

}  // namespace detail

template <detail::WriteItem... Items>
[[gnu::noinline]] void Write(const Items&... items) {
  detail::Statement(ConsoleOutput(), false, items...);
  IoCheck(__builtin_return_address(0));
}

template <detail::WriteItem... Items>
[[gnu::noinline]] void WriteLn(const Items&... items) {
  detail::Statement(ConsoleOutput(), true, items...);
  IoCheck(__builtin_return_address(0));
}

template <detail::WriteItem... Items>
[[gnu::noinline]] void Write(TextChannel& channel, const Items&... items) {
  detail::Statement(channel, false, items...);
  IoCheck(__builtin_return_address(0));
}

template <detail::WriteItem... Items>
[[gnu::noinline]] void WriteLn(TextChannel& channel, const Items&... items) {
  detail::Statement(channel, true, items...);
  IoCheck(__builtin_return_address(0));
}

// Reads one edited line from the console into `line`, then the I/O check.
template <std::size_t Capacity>
[[gnu::noinline]] void ReadLn(Text<Capacity>& line) {
  if (!IoErrorPending()) line.Assign(ReadConsoleLine());
  IoCheck(__builtin_return_address(0));
}

}  // namespace platform
