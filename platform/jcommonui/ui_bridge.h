#pragma once

// The two-way bridge between the room module and the host's meeting window, within one process.
// The room registers its objects in the room-side slots; the host provides its objects in the
// host-side slots. Each slot holds a plain pointer owned elsewhere and cleared by its owner.
class JMUIInterfaceBridge {
 public:
  static JMUIInterfaceBridge* sharedInstance();

  // Room side.
  void setJmpRCPTResponse(void* o) { rcptResponse_ = o; }
  void setJmpRCPTNotify(void* o) { rcptNotify_ = o; }
  void setJmpRCMTResponse(void* o) { rcmtResponse_ = o; }
  void setJmpRCMTNotify(void* o) { rcmtNotify_ = o; }
  void setJmPTData(void* o) { ptData_ = o; }
  void* jmpRCPTResponse() const { return rcptResponse_; }
  void* jmpRCPTNotify() const { return rcptNotify_; }
  void* jmpRCMTResponse() const { return rcmtResponse_; }
  void* jmpRCMTNotify() const { return rcmtNotify_; }
  void* jmPTData() const { return ptData_; }

  // Host side.
  void setJmpRCConfAction(void* o) { confAction_ = o; }
  void setJmRCCommonAction(void* o) { commonAction_ = o; }
  void setJmpMTData(void* o) { mtData_ = o; }
  void* jmpRCConfAction() const { return confAction_; }
  void* jmRCCommonAction() const { return commonAction_; }
  void* jmpMTData() const { return mtData_; }

 private:
  void* rcptResponse_ = nullptr;
  void* rcptNotify_ = nullptr;
  void* rcmtResponse_ = nullptr;
  void* rcmtNotify_ = nullptr;
  void* ptData_ = nullptr;
  void* confAction_ = nullptr;
  void* commonAction_ = nullptr;
  void* mtData_ = nullptr;
};
