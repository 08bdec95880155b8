// The bids and accounts operations plug into the service client when this page loads.
import '../api';
import type { PageProps } from '../../core/frame';
import { ApplyForm } from '../apply/ApplyForm';
import '../bids.css';

export default function ApplyPage({ ipo, onBack }: PageProps) {
  return <ApplyForm ipoData={ipo} onBack={onBack} />;
}
