#pragma once
// The base of every save record. Whoever changes a record calls its SaveData at
// once, which writes the whole record under its key; there is no save timer.
namespace ServerDatas {

class ServerDataBase {
 public:
  virtual ~ServerDataBase() = default;
  // True when a row was written. A failed write is logged.
  virtual bool SaveData() { return false; }
};

}  // namespace ServerDatas
