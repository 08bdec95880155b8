// The bids operations plug into the service client when this page loads.
import '../api';
import type { PageProps } from '../../core/frame';
import { BidsView } from '../list/BidsView';
import '../bids.css';

export default function BidsPage({ onApply }: PageProps) {
  return <BidsView onApply={(ipo) => onApply({ ...ipo })} />;
}
