#include <windows.h>

#include <fstream>
#include <sstream>

#include "testing/run_command.h"

namespace bftext {
namespace {

// `arg` quoted for a command line as the C runtime splits it again: backslashes
// are literal except before a quote, where each one and the quote are escaped.
std::string quote_argument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = 2 * backslashes + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

// The program file that `path` names: ".exe" is added when it has no extension.
// (Under Wine, a path of the Linux host that built the tests works as it is.)
std::string program_file(std::string path) {
  std::size_t name = path.find_last_of("/\\");
  name = name == std::string::npos ? 0 : name + 1;
  if (path.find('.', name) == std::string::npos) path += ".exe";
  return path;
}

// Undoes the text mode of the C runtime's standard streams in the file `path`,
// which wrote each LF as CR LF, so that it holds what the program wrote.
void undo_text_mode(const std::string& path) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
  }
  if (bytes.find("\r\n") == std::string::npos) return;
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
      text += bytes[i];
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Opens `path` as an inheritable handle for a child's standard stream.
HANDLE open_for_child(const std::string& path, bool for_writing) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  return CreateFileA(path.c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                     for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

int run_command(const std::vector<std::string>& command, const std::string& in_path,
                const std::string& out_path, const std::string& err_path) {
  if (command.empty()) return -1;
  std::string program = program_file(command[0]);
  std::string line = quote_argument(program);
  for (std::size_t i = 1; i < command.size(); ++i)
    line += " " + quote_argument(command[i]);

  HANDLE in = open_for_child(in_path, false);
  HANDLE out = open_for_child(out_path, true);
  HANDLE err = open_for_child(err_path, true);
  int exit_status = -1;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
      err != INVALID_HANDLE_VALUE) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process)) {
      DWORD code = 0;
      if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(process.hProcess, &code) && code < 0xC0000000u) {
        exit_status = static_cast<int>(code);  // else a crash, reported as its NTSTATUS
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  for (HANDLE handle : {in, out, err}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  undo_text_mode(out_path);
  undo_text_mode(err_path);
  return exit_status;
}

}  // namespace bftext
