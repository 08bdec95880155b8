import { Dashboard } from '../dashboard/Dashboard';

export default function DashboardPage() {
  return <Dashboard />;
}
