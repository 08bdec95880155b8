// The bids operations plug into the service client when this page loads.
import '../api';
import type { PageProps } from '../../core/frame';
import { EditBid } from '../edit/EditBid';
import { editTarget } from '../edit/target';
import '../bids.css';

export default function EditBidPage({ bid, onBack }: PageProps) {
  // Another bid opened while this page shows starts afresh (its own loading state).
  return <EditBid key={editTarget(bid)?.id ?? 'none'} payloadBid={bid} onBack={onBack} />;
}
