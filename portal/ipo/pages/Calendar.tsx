import { Calendar } from '../calendar/Calendar';

export default function CalendarPage() {
  return <Calendar />;
}
