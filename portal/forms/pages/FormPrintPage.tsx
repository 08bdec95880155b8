import { FormPrintView } from '../components/FormPrintView';

export default function FormPrintPage() {
  return <FormPrintView />;
}
