// The allotment operations plug into the service client when this page loads.
import '../api';
import { AllotmentView } from '../view/AllotmentView';
import '../allotment.css';

export default function AllotmentPage() {
  return <AllotmentView />;
}
