/*
 * Passes each store call to the owned engine store unchanged, exceptions included. It narrows the
 * files in `folder` starting with `prefix` to owner-only at construction and after reset and
 * refresh.
 */
#include "venue/fix/CPrivateFileStore.h"

#include "venue/fix/PrivateFiles.h"

namespace fixwire {

CPrivateFileStore::CPrivateFileStore(std::unique_ptr<FIX::MessageStore> store, std::string folder,
                                     std::string prefix)
    : m_store(std::move(store))
    , m_folder(std::move(folder))
    , m_prefix(std::move(prefix))
{
    // The wrapped store was created before this wrapper, so the files it opened already exist to
    // be narrowed.
    keepPrivate(m_folder, m_prefix);
}

bool CPrivateFileStore::set(int seqNum, const std::string& message) throw(FIX::IOException)
{
    return m_store->set(seqNum, message);
}

void CPrivateFileStore::get(int begin, int end, std::vector<std::string>& messages) const throw(FIX::IOException)
{
    m_store->get(begin, end, messages);
}

int CPrivateFileStore::getNextSenderMsgSeqNum() const throw(FIX::IOException)
{
    return m_store->getNextSenderMsgSeqNum();
}

int CPrivateFileStore::getNextTargetMsgSeqNum() const throw(FIX::IOException)
{
    return m_store->getNextTargetMsgSeqNum();
}

void CPrivateFileStore::setNextSenderMsgSeqNum(int seqNum) throw(FIX::IOException)
{
    m_store->setNextSenderMsgSeqNum(seqNum);
}

void CPrivateFileStore::setNextTargetMsgSeqNum(int seqNum) throw(FIX::IOException)
{
    m_store->setNextTargetMsgSeqNum(seqNum);
}

void CPrivateFileStore::incrNextSenderMsgSeqNum() throw(FIX::IOException)
{
    m_store->incrNextSenderMsgSeqNum();
}

void CPrivateFileStore::incrNextTargetMsgSeqNum() throw(FIX::IOException)
{
    m_store->incrNextTargetMsgSeqNum();
}

FIX::UtcTimeStamp CPrivateFileStore::getCreationTime() const throw(FIX::IOException)
{
    return m_store->getCreationTime();
}

void CPrivateFileStore::reset() throw(FIX::IOException)
{
    m_store->reset();
    // Narrowed only after the wrapped reset returns, since the files must exist again first. If
    // reset throws, this step is skipped and the exception reaches the caller.
    keepPrivate(m_folder, m_prefix);
}

void CPrivateFileStore::refresh() throw(FIX::IOException)
{
    m_store->refresh();
    // Same order as reset: the wrapped call first, then the narrowing.
    keepPrivate(m_folder, m_prefix);
}

} // namespace fixwire
