#pragma once

// Engine-side header: includes QuickFIX, so only the FIX library's own sources include it.

#include <quickfix/FileStore.h>

#include <memory>
#include <string>

namespace fixwire {

// The engine's file store, its files kept readable by their owner only (see keepPrivate): at creation and
// after a reset, which creates them anew.
class CPrivateFileStore : public FIX::MessageStore
{
public:
    CPrivateFileStore(std::unique_ptr<FIX::MessageStore> store, std::string folder, std::string prefix);

    bool set(int seqNum, const std::string& message) throw(FIX::IOException) override;
    void get(int begin, int end, std::vector<std::string>& messages) const throw(FIX::IOException) override;
    int getNextSenderMsgSeqNum() const throw(FIX::IOException) override;
    int getNextTargetMsgSeqNum() const throw(FIX::IOException) override;
    void setNextSenderMsgSeqNum(int seqNum) throw(FIX::IOException) override;
    void setNextTargetMsgSeqNum(int seqNum) throw(FIX::IOException) override;
    void incrNextSenderMsgSeqNum() throw(FIX::IOException) override;
    void incrNextTargetMsgSeqNum() throw(FIX::IOException) override;
    FIX::UtcTimeStamp getCreationTime() const throw(FIX::IOException) override;
    void reset() throw(FIX::IOException) override;
    void refresh() throw(FIX::IOException) override;

private:
    std::unique_ptr<FIX::MessageStore> m_store;
    const std::string m_folder;
    const std::string m_prefix;
};

} // namespace fixwire
