// The bids operations plug into the service client when this page loads.
import '../api';
import type { PageProps } from '../../core/frame';
import { BidDetails } from '../details/BidDetails';
import '../bids.css';

export default function ViewBidPage({ bidId, onBack }: PageProps) {
  return <BidDetails bidId={bidId === null || bidId === '' ? null : String(bidId)} onBack={onBack} />;
}
